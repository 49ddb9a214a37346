// The workbook module (output/workbookmodule.h) on libxlsxwriter, with
// minizip to rewrite the numbers it writes.
#include <fcntl.h>
#include <unistd.h>
#include <unzip.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "output/workbookmodule.h"

namespace mavrel {

namespace {

// Excel's own light red of a "bad" cell behind a dark red figure.
constexpr lxw_color_t kShortfallFill = 0xFFC7CE;
constexpr lxw_color_t kShortfallFont = 0x9C0006;

// The library reports its failures on stderr itself, in English and before
// the program can say anything, and offers no switch to stop it. While it
// works, the process's standard error goes to /dev/null: the program's own
// message is the one line the user sees.
class QuietLibrary {
public:
    QuietLibrary() {
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietLibrary() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    int saved_ = -1;
};

// One format per look, made on first use: the workbook keeps every format
// it is given, so equal looks share one.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    lxw_format* get(const ExportCell& c) {
        const std::string pattern = c.kind == ExportCell::Kind::kNumber ? std::string(c.pattern) : std::string();
        const auto key = std::make_tuple(pattern, c.heading, c.shortfall);
        if (auto it = formats_.find(key); it != formats_.end()) return it->second;
        if (pattern.empty() && !c.heading && !c.shortfall) return formats_[key] = nullptr;
        lxw_format* f = workbook_add_format(book_);
        if (!pattern.empty()) format_set_num_format(f, pattern.c_str());
        if (c.heading) format_set_bold(f);
        if (c.shortfall) {
            format_set_font_color(f, kShortfallFont);
            format_set_bg_color(f, kShortfallFill);
        }
        return formats_[key] = f;
    }

private:
    lxw_workbook* book_;
    std::map<std::tuple<std::string, bool, bool>, lxw_format*> formats_;
};

// XML cannot carry most control characters; texts from files could.
std::string XmlSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n')
            out += "\xEF\xBF\xBD";
        else
            out += c;
    }
    return out;
}

lxw_error WriteSheet(lxw_workbook* book, Formats& formats, const ExportSheet& sheet) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
    if (ws == nullptr) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    // Printed across, one page wide however long, its heading rows on every
    // page and kept in view while scrolling.
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    if (sheet.headingRows > 0) {
        const auto last = static_cast<lxw_row_t>(sheet.headingRows - 1);
        if (lxw_error e = worksheet_repeat_rows(ws, 0, last)) return e;
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(sheet.headingRows), 0);
    }
    for (std::size_t c = 0; c < sheet.columnWidths.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        if (lxw_error e = worksheet_set_column(ws, col, col, sheet.columnWidths[c], nullptr)) return e;
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const ExportCell& cell = sheet.rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
                case ExportCell::Kind::kNumber:
                    e = worksheet_write_number(ws, row, col, cell.value, formats.get(cell));
                    break;
                case ExportCell::Kind::kText:
                    if (!cell.text.empty())
                        e = worksheet_write_string(ws, row, col, XmlSafe(cell.text).c_str(), formats.get(cell));
                    break;
                case ExportCell::Kind::kEmpty:
                    break;
            }
            if (e != LXW_NO_ERROR) return e;
        }
    }
    return LXW_NO_ERROR;
}

// ---- shortest number texts -------------------------------------------------

// The library writes every number with 16 significant digits, so 0.07 is
// stored as 0.07000000000000001. Each number cell of a worksheet gets the
// shortest text that reads back as its value instead.

std::string CellRef(std::size_t row, std::size_t col) {
    std::string letters;
    for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

// Cell reference -> shortest text, for the finite number cells of a sheet.
std::map<std::string, std::string> NumberTexts(const ExportSheet& sheet) {
    std::map<std::string, std::string> texts;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const ExportCell& cell = sheet.rows[r][c];
            if (cell.kind != ExportCell::Kind::kNumber || !std::isfinite(cell.value)) continue;
            char buf[32];
            const auto end = std::to_chars(buf, buf + sizeof buf, cell.value);
            texts[CellRef(r, c)] = std::string(buf, end.ptr);
        }
    return texts;
}

// The worksheet XML with the value of each number cell in `texts` replaced.
// Cells read <c r="B2" s="1"><v>...</v></c>; a t attribute marks a text.
std::string WithNumberTexts(const std::string& xml, const std::map<std::string, std::string>& texts) {
    std::string out;
    out.reserve(xml.size());
    std::size_t pos = 0;
    for (std::size_t at; (at = xml.find("<c r=\"", pos)) != std::string::npos;) {
        const std::size_t refStart = at + 6, refEnd = xml.find('"', refStart);
        const std::size_t tagEnd = xml.find('>', refStart);
        const std::size_t close = xml.find("</c>", refStart);
        if (refEnd == std::string::npos || tagEnd == std::string::npos || close == std::string::npos) break;
        const auto text = texts.find(xml.substr(refStart, refEnd - refStart));
        const std::size_t v = xml.find("<v>", tagEnd);
        const bool number =
            xml.compare(tagEnd - 1, 1, "/") != 0 && xml.substr(at, tagEnd - at).find(" t=\"") == std::string::npos;
        if (text == texts.end() || !number || v == std::string::npos || v > close) {
            out.append(xml, pos, tagEnd + 1 - pos);
            pos = tagEnd + 1;
            continue;
        }
        out.append(xml, pos, v + 3 - pos);
        out += text->second;
        pos = xml.find("</v>", v);
    }
    out.append(xml, pos, std::string::npos);
    return out;
}

// A zip archive built in memory through minizip's file functions.
struct MemoryFile {
    std::string bytes;
    std::size_t pos = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    const std::size_t n = std::min<std::size_t>(size, f->bytes.size() - f->pos);
    std::memcpy(buf, f->bytes.data() + f->pos, n);
    f->pos += n;
    return static_cast<uLong>(n);
}
uLong ZCALLBACK MemoryWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    if (f->pos + size > f->bytes.size()) f->bytes.resize(f->pos + size);
    std::memcpy(f->bytes.data() + f->pos, buf, size);
    f->pos += size;
    return size;
}
ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->pos; }
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* f = static_cast<MemoryFile*>(stream);
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                          : origin == ZLIB_FILEFUNC_SEEK_CUR ? f->pos
                                                             : f->bytes.size();
    if (base + offset > f->bytes.size()) return -1;
    f->pos = static_cast<std::size_t>(base + offset);
    return 0;
}
int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

// The workbook the library wrote at `path`, its worksheets' numbers in their
// shortest texts, as the bytes of a new archive with the same members.
WorkbookBuild WithShortestNumbers(const std::string& path, std::span<const ExportSheet> sheets) {
    std::map<std::string, std::map<std::string, std::string>> bySheet;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        bySheet["xl/worksheets/sheet" + std::to_string(i + 1) + ".xml"] = NumberTexts(sheets[i]);

    const auto failure = [](WorkbookBuild::Failure why) { return WorkbookBuild{why, 0, {}, {}}; };
    unzFile in = unzOpen64(path.c_str());
    if (in == nullptr) return failure(WorkbookBuild::Failure::kReadBack);
    MemoryFile out;
    zlib_filefunc64_def io{MemoryOpen, MemoryRead, MemoryWrite, MemoryTell, MemorySeek, MemoryClose, MemoryError, &out};
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
    bool ok = zip != nullptr;
    for (int more = unzGoToFirstFile(in); ok && more == UNZ_OK; more = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char name[256];
        ok = unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
             unzOpenCurrentFile(in) == UNZ_OK;
        if (!ok) break;
        std::string member(static_cast<std::size_t>(info.uncompressed_size), '\0');
        const int read =
            member.empty() ? 0 : unzReadCurrentFile(in, member.data(), static_cast<unsigned>(member.size()));
        ok = unzCloseCurrentFile(in) == UNZ_OK && read == static_cast<int>(member.size());
        if (!ok) break;
        if (const auto texts = bySheet.find(name); texts != bySheet.end())
            member = WithNumberTexts(member, texts->second);
        zip_fileinfo zi{};
        zi.tmz_date = {info.tmu_date.tm_sec,  info.tmu_date.tm_min, info.tmu_date.tm_hour,
                       info.tmu_date.tm_mday, info.tmu_date.tm_mon, info.tmu_date.tm_year};
        zi.dosDate = info.dosDate;
        ok = zipOpenNewFileInZip64(zip, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                   0) == ZIP_OK &&
             zipWriteInFileInZip(zip, member.data(), static_cast<unsigned>(member.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    unzClose(in);
    if (zip != nullptr && zipClose(zip, nullptr) != ZIP_OK) ok = false;
    if (!ok) return failure(WorkbookBuild::Failure::kRewrite);
    return WorkbookBuild{WorkbookBuild::Failure::kNone, 0, {}, std::move(out.bytes)};
}

// Why the library failed; error is the errno its failing call left, when it
// says more.
WorkbookBuild Failed(lxw_error e, int error) {
    using F = WorkbookBuild::Failure;
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EIO:
        case EACCES:
        case EPERM:
        case EROFS:
            return {F::kSystem, error, {}, {}};
        default:
            break;
    }
    switch (e) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return {F::kNoMemory, 0, {}, {}};
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return {F::kWorkFiles, 0, {}, {}};
        default:
            return {F::kLibrary, 0, lxw_strerror(e), {}};
    }
}

WorkbookBuild Build(const std::string& file, const std::string& tmpdir, std::span<const ExportSheet> sheets) {
    {
        const QuietLibrary quiet;
        std::string folder = tmpdir;  // the library takes it unqualified
        lxw_workbook_options options{};
        options.tmpdir = folder.data();
        lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
        if (book == nullptr) return {WorkbookBuild::Failure::kNoMemory, 0, {}, {}};
        Formats formats(book);
        lxw_error error = LXW_NO_ERROR;
        for (const ExportSheet& sheet : sheets) {
            error = WriteSheet(book, formats, sheet);
            if (error != LXW_NO_ERROR) break;
        }
        // Closing writes the file and frees the workbook, also after an error.
        errno = 0;
        const lxw_error closed = workbook_close(book);
        const int closeError = errno;
        if (error != LXW_NO_ERROR) return Failed(error, 0);
        if (closed != LXW_NO_ERROR) return Failed(closed, closeError);
    }
    return WithShortestNumbers(file, sheets);
}

const WorkbookModule kModule{{MAVREL_VERSION, sizeof(WorkbookModule)}, Build};

}  // namespace

}  // namespace mavrel

extern "C" __attribute__((visibility("default"))) const mavrel::ModuleStamp* mavrel_workbook_module() {
    return &mavrel::kModule.stamp;
}
