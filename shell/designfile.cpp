/*
 * Reads and writes the fixed-layout design file. Each record is 34 bytes of CP932 text padded with
 * blanks, followed by 14 little-endian floats. Each design is a header record holding the title
 * and cow numbers, plus 20 ration rows. ReadDesignRecords and ListDesignTitles decode records with
 * DecodeDesignRecord and fill any record beyond the file's end from EmptyRecordAt, so a short file
 * reads as empty designs. Writers check every text first, encode records with EncodeDesignRecord
 * and hand PatchFile an ordered list of steps from DesignWriteSteps; the title step comes last
 * when a design is written and first when it is deleted.
 */
#include "shell/designfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/calc.h"
#include "engine/rationedit.h"
#include "platform/codepage.h"
#include "platform/fileerror.h"
#include "platform/numtext.h"

namespace mavrel {

namespace {

// One design is 21 × 90 = 1890 bytes; kFileRecords is kDesignCount × 21, the record count of a
// full file.
constexpr long kDesignBytes = static_cast<long>(kRecordsPerDesign) * kDesignRecordSize;
constexpr long kFileRecords = static_cast<long>(kDesignCount) * kRecordsPerDesign;

// The float's bits are written least significant byte first, the order GetFloat reads them back
// in.
void PutFloat(char* out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

float GetFloat(const char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Stray bytes must never bring an infinity or NaN into the calculation.
    return std::isfinite(value) ? value : 0.0f;
}

// Single precision of a double, held inside the float range.
float ToSingle(double value) {
    // For example, 1e39 becomes FLT_MAX rather than infinity, and a NaN or infinity becomes 0, so
    // every number written reads back finite.
    if (!std::isfinite(value)) return 0.0f;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

std::string BlankText() { return std::string(kDesignTextBytes, ' '); }

// The record of an empty design at 0-based record index.
DesignRecord EmptyRecordAt(long index) {
    DesignRecord r;
    r.text = BlankText();
    // Only the first record of each design (an index that is a multiple of 21) is a header. It
    // gets 600, 3 and 3 in the slots ReadStoredDesign reads as BW, San and Fat; ration rows keep
    // all-zero numbers.
    if (index % kRecordsPerDesign == 0) {
        r.num[0] = 600;
        r.num[1] = 3;
        r.num[3] = 3;
    }
    return r;
}

// CP932 bytes of a text for a record: unencodable characters become "?"
// (callers check beforehand, so this only guards the record layout).
std::string RecordTextBytes(std::string_view utf8) {
    // When the whole text encodes, that result is used. Otherwise the text is encoded one UTF-8
    // sequence at a time, so a single bad character costs only itself.
    if (auto cp = ToCp932(utf8)) return *cp;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The sequence length comes from the lead byte. A stray continuation byte counts as one
        // byte, and a sequence cut off by the end of the text is shortened to what is left.
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + len > utf8.size()) len = utf8.size() - i;
        auto cp = ToCp932(utf8.substr(i, len));
        out += cp ? *cp : std::string("?");
        i += len;
        // The loop stops once 34 bytes are gathered, since EncodeDesignRecord cuts the text to
        // that size anyway.
        if (out.size() >= static_cast<std::size_t>(kDesignTextBytes)) break;
    }
    return out;
}

Error FileError(const std::string& path, int error) {
    return {error == ENOENT ? ErrorKind::kFileMissing : ErrorKind::kUnreadable,
            "ファイルエラーです。\n" + path + " (" + ErrorReason(error) + ")"};
}

Status BadNumber(int n) {
    return Status::failure(ErrorKind::kBadInput,
                           "ファイルエラーです。\n設計番号 " + std::to_string(n) + " は範囲外です (1～300)。");
}

// Whether a text can be stored; the message names it otherwise.
bool CheckText(std::string_view text, const char* what, Status& result) {
    // On false, result receives a message naming the text, and the caller returns it before
    // anything is written.
    if (FitsCp932(text)) return true;
    result = Status::failure(ErrorKind::kBadInput,
                             std::string(what) + "「" + std::string(text) +
                                 "」に保存できない文字があります。\nファイルには何も書き込んでいません。");
    return false;
}

Status WriteFailed(const Status& s) { return Status::failure(s.kind(), "ファイルエラーです。\n" + s.message()); }

Status WriteDesignRecords(const std::string& path, int n, const std::string& header, const std::string& rows,
                          bool titleFirst) {
    // PatchFile hands the lambda the file's current size, so the steps, and any gap filling, are
    // built against the size at write time.
    const Status s =
        PatchFile(path, [&](std::uint64_t oldSize) { return DesignWriteSteps(oldSize, n, header, rows, titleFirst); });
    if (!s) return WriteFailed(s);
    return {};
}

using DesignRecords = std::array<DesignRecord, kRecordsPerDesign>;

// Reads design n's 21 records; records beyond the end read as empty.
Result<DesignRecords> ReadDesignRecords(const std::string& path, int n) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe must not hang
    if (fd < 0) return FileError(path, errno);
    std::string bytes;
    const bool ok = ReadStable(fd, path, static_cast<std::uint64_t>(DesignRecordOffset(DesignHeaderRecord(n))),
                               static_cast<std::size_t>(kDesignBytes), bytes);
    // errno is taken straight after ReadStable, before close can change it.
    const int error = errno;
    ::close(fd);
    if (!ok) return FileError(path, error);
    DesignRecords out;
    // This is the 0-based index of the header record, so EmptyRecordAt(firstIndex) yields a header
    // with the cow defaults and later indexes yield blank rows.
    const long firstIndex = DesignHeaderRecord(n) - 1;
    for (int i = 0; i < kRecordsPerDesign; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kDesignRecordSize;
        // A record only partly in the file counts as missing and reads as empty.
        if (at + kDesignRecordSize <= bytes.size()) {
            out[static_cast<std::size_t>(i)] =
                DecodeDesignRecord(std::string_view(bytes).substr(at, kDesignRecordSize));
        } else {
            out[static_cast<std::size_t>(i)] = EmptyRecordAt(firstIndex + i);
        }
    }
    return out;
}

std::string RationRowBytes(const RationSlot& s) {
    DesignRecord r;
    r.text = s.Name;
    // Values[1..11] go to num[0..10], and amount, pack size and pack price take num[11..13].
    // Values[0] and the price per kg are not stored; reading derives the price again.
    for (int k = 0; k < 11; ++k)
        r.num[static_cast<std::size_t>(k)] = ToSingle(s.Values[static_cast<std::size_t>(k + 1)]);
    r.num[11] = ToSingle(s.Amount);
    r.num[12] = ToSingle(s.PackSize);
    r.num[13] = ToSingle(s.PackPrice);
    return EncodeDesignRecord(r);
}

}  // namespace

std::vector<PatchStep> DesignWriteSteps(std::uint64_t oldSize, int n, const std::string& header,
                                        const std::string& rows, bool titleFirst) {
    // first is the 0-based header record. whole counts complete records: a 1000-byte file has 11,
    // and the torn twelfth record at byte 990 is written over.
    const std::uint64_t first = static_cast<std::uint64_t>(DesignHeaderRecord(n) - 1);  // 0-based
    const std::uint64_t whole = oldSize / kDesignRecordSize;  // a cut-off last record is written over
    PatchStep body;
    const PatchStep title{{first * kDesignRecordSize, header}};
    // For example, writing design 2 (first 21) into that 1000-byte file fills records 11 to 21
    // with eleven empty records from byte 990, followed by the 20 rows, all in one step. Record 21
    // holds an empty header until the title step writes over it at byte 1890.
    if (whole <= first) {
        std::string gap;
        gap.reserve(static_cast<std::size_t>((first + 1 - whole) * kDesignRecordSize) + rows.size());
        for (std::uint64_t i = whole; i <= first; ++i) gap += EncodeDesignRecord(EmptyRecordAt(static_cast<long>(i)));
        body.push_back({whole * kDesignRecordSize, gap + rows});
    } else {
        // The header's place already lies inside the file, so the body step carries only the rows,
        // from the next record on.
        body.push_back({(first + 1) * kDesignRecordSize, rows});
    }
    if (titleFirst) return {title, body};
    return {body, title};
}

std::string EncodeDesignRecord(const DesignRecord& r) {
    // The text is cut to 34 bytes of whole characters and padded with spaces. The floats then fill
    // 56 bytes from offset 34, completing the 90-byte record.
    std::string out = CutCp932(RecordTextBytes(r.text), kDesignTextBytes);
    out.resize(kDesignTextBytes, ' ');
    out.resize(kDesignRecordSize, '\0');
    for (std::size_t k = 0; k < r.num.size(); ++k) PutFloat(out.data() + kDesignTextBytes + 4 * k, r.num[k]);
    return out;
}

DesignRecord DecodeDesignRecord(std::string_view bytes) {
    DesignRecord r;
    // A short slice yields a blank title and all-zero numbers, not the header defaults that
    // EmptyRecordAt gives.
    if (bytes.size() < static_cast<std::size_t>(kDesignRecordSize)) {
        r.text = BlankText();
        return r;
    }
    r.text = FromCp932(bytes.substr(0, kDesignTextBytes));
    for (std::size_t k = 0; k < r.num.size(); ++k) r.num[k] = GetFloat(bytes.data() + kDesignTextBytes + 4 * k);
    return r;
}

Status CreateEmptyDesignFile(const std::string& path) {
    // One header and one set of 20 rows serve every design, since EmptyRecordAt depends only on
    // the index modulo 21.
    const std::string header = EncodeDesignRecord(EmptyRecordAt(0));
    std::string rows;
    for (int i = 1; i < kRecordsPerDesign; ++i) rows += EncodeDesignRecord(EmptyRecordAt(i));
    // Written over in place: an existing longer file keeps its tail. The
    // blank titles go first, so that no old design stands over blank rows.
    PatchStep titles, bodies;
    for (int n = 1; n <= kDesignCount; ++n) {
        const std::uint64_t at = static_cast<std::uint64_t>(DesignRecordOffset(DesignHeaderRecord(n)));
        titles.push_back({at, header});
        bodies.push_back({at + kDesignRecordSize, rows});
    }
    // The old size is ignored: every header and row goes to its fixed offset, so a shorter file
    // grows to full length.
    const Status s = PatchFile(path, [&](std::uint64_t) { return std::vector<PatchStep>{titles, bodies}; });
    if (!s) return WriteFailed(s);
    return {};
}

Result<DesignTitles> ListDesignTitles(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe must not hang
    // Only ENOENT on a non-empty path for which FolderExists holds leads to creating the file; any
    // other failure is reported as it is.
    if (fd < 0 && errno == ENOENT && !path.empty() && FolderExists(path)) {
        // A missing design file is created empty; every title reads blank.
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return FileError(path, errno);
    std::string bytes;
    // At most a full file's bytes are asked for, and a shorter file gives fewer.
    const bool ok = ReadStable(fd, path, 0, static_cast<std::size_t>(kFileRecords * kDesignRecordSize), bytes);
    const int error = errno;
    ::close(fd);
    if (!ok) return FileError(path, error);
    DesignTitles titles;
    for (int n = 1; n <= kDesignCount; ++n) {
        const std::size_t at = static_cast<std::size_t>(DesignRecordOffset(DesignHeaderRecord(n)));
        std::string& title = titles[static_cast<std::size_t>(n - 1)];
        // A design whose header record is not wholly present gets a title of 34 blanks, as in an
        // empty file.
        if (at + kDesignRecordSize > bytes.size())
            title = BlankText();
        else
            title = FromCp932(std::string_view(bytes).substr(at, kDesignTextBytes));
    }
    return titles;
}

Result<StoredDesign> ReadStoredDesign(const std::string& path, int n) {
    if (n < 1 || n > kDesignCount) return BadNumber(n).error();
    const Result<DesignRecords> records = ReadDesignRecords(path, n);
    if (!records) return records.error();
    const DesignRecords& rec = *records;

    StoredDesign d;
    const auto& h = rec[0].num;
    CowState& cow = d.cow;
    cow.BW = h[0];
    cow.San = h[1];
    cow.Milk = h[2];
    cow.Fat = h[3];
    cow.DG = h[4];
    // The codes are stored as floats and rounded to integers here.
    cow.Nin = RoundToInt16(h[5]);
    cow.DairyStage = RoundToInt16(h[6]);
    cow.Fetus = RoundToInt16(h[7]);
    cow.TMR = RoundToInt16(h[8]);
    cow.Dafter = RoundToInt16(h[9]);
    // Every number of the record is a single: shown and written as one.
    cow.Single.set();
    // A dry stage with milk above 0 is read as mid or late lactation; checkDesignFile applies the
    // same rule.
    if (cow.Milk > 0 && cow.DairyStage == kDry) cow.DairyStage = kMidLateLactation;

    for (int i = 1; i <= kSlotCount; ++i) {
        const DesignRecord& row = rec[static_cast<std::size_t>(i)];
        RationSlot& s = d.ration[i];
        // The name as stored, padding included; an all-blank name is the
        // unused slot.
        s.Name = TrimTrailingBlanks(row.text).empty() ? std::string() : row.text;
        s.Values.fill(0);
        for (int k = 0; k < 11; ++k) s.Values[static_cast<std::size_t>(k + 1)] = row.num[static_cast<std::size_t>(k)];
        s.Amount = row.num[11];
        s.PackSize = row.num[12];
        s.PackPrice = row.num[13];
        // The price per kg is derived from pack size and pack price, not read from the record.
        s.Values[kPrice] = PricePerKg(s.PackSize, s.PackPrice);
        s.Single.set();
        s.Single.reset(kFeedNumber);
        s.Single.reset(kPrice);  // worked out in double precision
    }
    d.title = rec[0].text;
    return d;
}

Status WriteDesign(Model& m, int n, std::string_view title) {
    if (n < 1 || n > kDesignCount) return BadNumber(n);
    Status bad;
    // Every text is checked before any byte is written, so a bad title or feed name leaves the
    // file as it was.
    if (!CheckText(title, "タイトル", bad)) return bad;
    for (int i = 1; i <= kSlotCount; ++i) {
        if (!CheckText(m.ration[i].Name, "飼料名", bad)) return bad;
    }

    const CowState& cow = m.cow;
    DesignRecord header;
    header.text = std::string(title);
    // Header numbers 10 to 13 are written as 0, and the integer codes as floats of their values.
    header.num = {ToSingle(cow.BW),
                  ToSingle(cow.San),
                  ToSingle(cow.Milk),
                  ToSingle(cow.Fat),
                  ToSingle(cow.DG),
                  static_cast<float>(cow.Nin),
                  static_cast<float>(cow.DairyStage),
                  static_cast<float>(cow.Fetus),
                  static_cast<float>(cow.TMR),
                  static_cast<float>(cow.Dafter),
                  0,
                  0,
                  0,
                  0};
    std::string rows;
    for (int i = 1; i <= kSlotCount; ++i) rows += RationRowBytes(m.ration[i]);

    // With titleFirst false, the rows go down before the title that makes design n exist.
    const Status r = WriteDesignRecords(m.ActiveDesignFile, n, EncodeDesignRecord(header), rows, false);
    if (!r) return r;
    // The design is marked saved only after the write has succeeded.
    MarkDesignSaved(m);
    return {};
}

Status DeleteDesign(Model& m, int n) {
    if (n < 1 || n > kDesignCount) return BadNumber(n);
    const CowState& cow = m.cow;
    DesignRecord header;
    header.text = BlankText();
    // A delete keeps BW, San, Milk, Fat, DG and Nin from the model's cow and zeroes the stage,
    // fetus, TMR and days codes.
    header.num = {ToSingle(cow.BW),
                  ToSingle(cow.San),
                  ToSingle(cow.Milk),
                  ToSingle(cow.Fat),
                  ToSingle(cow.DG),
                  static_cast<float>(cow.Nin),
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0};
    // Each ration row becomes a blank name with all-zero numbers.
    DesignRecord blank;
    blank.text = BlankText();
    const std::string row = EncodeDesignRecord(blank);
    std::string rows;
    for (int i = 1; i <= kSlotCount; ++i) rows += row;
    // With titleFirst true, the blank title goes first, so the design is gone before its rows are
    // cleared.
    return WriteDesignRecords(m.ActiveDesignFile, n, EncodeDesignRecord(header), rows, true);
}

}  // namespace mavrel
