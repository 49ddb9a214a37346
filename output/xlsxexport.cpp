#include "output/xlsxexport.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "shell/fileio.h"

namespace mavrel {

namespace {

// Excel's own light red of a "bad" cell behind a dark red figure.
constexpr lxw_color_t kShortfallFill = 0xFFC7CE;
constexpr lxw_color_t kShortfallFont = 0x9C0006;

// A temporary file for the workbook, removed when it goes out of scope.
class TempFile {
public:
    TempFile() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "mavrel-xlsx-XXXXXX").string();
        if (ec) pattern = "/tmp/mavrel-xlsx-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path_ = pattern;
        }
    }
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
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

}  // namespace

Result<std::string> RenderWorkbook(std::span<const ExportSheet> sheets) {
    auto failure = [](const std::string& why) {
        return Result<std::string>::failure(ErrorKind::kNotWritable, "Excel ファイルを作れません: " + why);
    };
    TempFile temp;
    if (temp.path().empty()) return failure("一時ファイルを作れません");
    lxw_workbook* book = workbook_new(temp.path().c_str());
    if (book == nullptr) return failure("メモリが足りません");
    Formats formats(book);
    lxw_error error = LXW_NO_ERROR;
    for (const ExportSheet& sheet : sheets) {
        error = WriteSheet(book, formats, sheet);
        if (error != LXW_NO_ERROR) break;
    }
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR) error = closed;
    if (error != LXW_NO_ERROR) return failure(lxw_strerror(error));
    std::string bytes;
    if (const IoResult r = ReadWholeFile(temp.path(), bytes); !r) return failure(r.message);
    return bytes;
}

}  // namespace mavrel
