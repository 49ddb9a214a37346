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
#include "engine/numtext.h"
#include "engine/rationedit.h"
#include "platform/codepage.h"
#include "shell/fileerror.h"

namespace mavrel {

namespace {

constexpr long kDesignBytes = static_cast<long>(kRecordsPerDesign) * kDesignRecordSize;
constexpr long kFileRecords = static_cast<long>(kDesignCount) * kRecordsPerDesign;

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
    if (auto cp = ToCp932(utf8)) return *cp;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + len > utf8.size()) len = utf8.size() - i;
        auto cp = ToCp932(utf8.substr(i, len));
        out += cp ? *cp : std::string("?");
        i += len;
        if (out.size() >= static_cast<std::size_t>(kDesignTextBytes)) break;
    }
    return out;
}

IoResult FileError(const std::string& path, int error) {
    return IoResult::failure("ファイルエラーです。\n" + path + " (" + ErrorReason(error) + ")");
}

IoResult BadNumber(int n) {
    return IoResult::failure("ファイルエラーです。\n設計番号 " + std::to_string(n) + " は範囲外です (1～300)。");
}

// Whether a text can be stored; the message names it otherwise.
bool CheckText(std::string_view text, const char* what, IoResult& result) {
    if (FitsCp932(text)) return true;
    result = IoResult::failure(std::string(what) + "「" + std::string(text) +
                               "」に保存できない文字があります。\nファイルには何も書き込んでいません。");
    return false;
}

// Writes design n's 21 records, filling any gap behind the end of a shorter
// file with empty designs so that the records between read as empty.
IoResult WriteDesignRecords(const std::string& path, int n, const std::string& records) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return FileError(path, errno);
    int error = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else {
        const long first = DesignHeaderRecord(n) - 1;  // 0-based
        long index = first;
        std::string bytes;
        const long whole = static_cast<long>(st.st_size / kDesignRecordSize);
        if (whole < first) {
            index = whole;  // a cut-off last record is written over as well
            bytes.reserve(static_cast<std::size_t>((first - whole) * kDesignRecordSize) + records.size());
            for (long i = whole; i < first; ++i) bytes += EncodeDesignRecord(EmptyRecordAt(i));
        }
        bytes += records;
        if (!WriteAll(fd, bytes, static_cast<off_t>(index) * kDesignRecordSize)) error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return FileError(path, error);
    return {};
}

// Reads design n's 21 records; records beyond the end read as empty.
IoResult ReadDesignRecords(const std::string& path, int n, std::array<DesignRecord, kRecordsPerDesign>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe must not hang
    if (fd < 0) return FileError(path, errno);
    std::string bytes(static_cast<std::size_t>(kDesignBytes), '\0');
    const off_t offset = DesignRecordOffset(DesignHeaderRecord(n));
    std::size_t got = 0;
    int error = 0;
    while (got < bytes.size()) {
        const ssize_t r = ::pread(fd, bytes.data() + got, bytes.size() - got, offset + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (error != 0) return FileError(path, error);
    const long firstIndex = DesignHeaderRecord(n) - 1;
    for (int i = 0; i < kRecordsPerDesign; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kDesignRecordSize;
        if (at + kDesignRecordSize <= got) {
            out[static_cast<std::size_t>(i)] =
                DecodeDesignRecord(std::string_view(bytes).substr(at, kDesignRecordSize));
        } else {
            out[static_cast<std::size_t>(i)] = EmptyRecordAt(firstIndex + i);
        }
    }
    return {};
}

std::string RationRowBytes(const RationSlot& s) {
    DesignRecord r;
    r.text = s.Name;
    for (int k = 0; k < 11; ++k)
        r.num[static_cast<std::size_t>(k)] = ToSingle(s.Values[static_cast<std::size_t>(k + 1)]);
    r.num[11] = ToSingle(s.Amount);
    r.num[12] = ToSingle(s.PackSize);
    r.num[13] = ToSingle(s.PackPrice);
    return EncodeDesignRecord(r);
}

}  // namespace

std::string EncodeDesignRecord(const DesignRecord& r) {
    std::string out = CutCp932(RecordTextBytes(r.text), kDesignTextBytes);
    out.resize(kDesignTextBytes, ' ');
    out.resize(kDesignRecordSize, '\0');
    for (std::size_t k = 0; k < r.num.size(); ++k) PutFloat(out.data() + kDesignTextBytes + 4 * k, r.num[k]);
    return out;
}

DesignRecord DecodeDesignRecord(std::string_view bytes) {
    DesignRecord r;
    if (bytes.size() < static_cast<std::size_t>(kDesignRecordSize)) {
        r.text = BlankText();
        return r;
    }
    r.text = FromCp932(bytes.substr(0, kDesignTextBytes));
    for (std::size_t k = 0; k < r.num.size(); ++k) r.num[k] = GetFloat(bytes.data() + kDesignTextBytes + 4 * k);
    return r;
}

IoResult CreateEmptyDesignFile(const std::string& path) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kFileRecords * kDesignRecordSize));
    const std::string header = EncodeDesignRecord(EmptyRecordAt(0));
    const std::string row = EncodeDesignRecord(EmptyRecordAt(1));
    for (int n = 1; n <= kDesignCount; ++n) {
        bytes += header;
        for (int i = 1; i < kRecordsPerDesign; ++i) bytes += row;
    }
    // Written over in place: an existing longer file keeps its tail.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return FileError(path, errno);
    int error = 0;
    if (!WriteAll(fd, bytes, 0)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return FileError(path, error);
    return {};
}

IoResult ListDesignTitles(const std::string& path, std::array<std::string, kDesignCount>& titles) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe must not hang
    if (fd < 0 && errno == ENOENT && !path.empty() && FolderExists(path)) {
        // A missing design file is created empty; every title reads blank.
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return FileError(path, errno);
    // Only the 300 header texts are needed: read just those.
    int error = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) error = errno;
    char text[kDesignTextBytes];
    for (int n = 1; n <= kDesignCount && error == 0; ++n) {
        const off_t at = DesignRecordOffset(DesignHeaderRecord(n));
        std::string& title = titles[static_cast<std::size_t>(n - 1)];
        if (at + kDesignRecordSize > st.st_size) {
            title = BlankText();
            continue;
        }
        std::size_t got = 0;
        while (got < sizeof text) {
            const ssize_t r = ::pread(fd, text + got, sizeof text - got, at + static_cast<off_t>(got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                error = r < 0 ? errno : EIO;  // the file shrank meanwhile
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        if (error == 0) title = FromCp932(std::string_view(text, sizeof text));
    }
    ::close(fd);
    if (error != 0) return FileError(path, error);
    return {};
}

Result<StoredDesign> ReadStoredDesign(const std::string& path, int n) {
    if (n < 1 || n > kDesignCount) return Error{ErrorKind::kBadInput, BadNumber(n).message};
    std::array<DesignRecord, kRecordsPerDesign> rec;
    IoResult r = ReadDesignRecords(path, n, rec);
    if (!r) return Error{ErrorKind::kUnreadable, r.message};

    StoredDesign d;
    const auto& h = rec[0].num;
    CowState& cow = d.cow;
    cow.BW = h[0];
    cow.San = h[1];
    cow.Milk = h[2];
    cow.Fat = h[3];
    cow.DG = h[4];
    cow.Nin = RoundToInt16(h[5]);
    cow.DairyStage = RoundToInt16(h[6]);
    cow.Fetus = RoundToInt16(h[7]);
    cow.TMR = RoundToInt16(h[8]);
    cow.Dafter = RoundToInt16(h[9]);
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
        s.Values[kPrice] = PricePerKg(s.PackSize, s.PackPrice);
    }
    d.title = rec[0].text;
    return d;
}

IoResult ReadDesign(Model& m, int n, std::string& title) {
    Result<StoredDesign> d = ReadStoredDesign(m.ActiveDesignFile, n);
    if (!d) return IoResult::failure(d.message());
    ApplyDesign(m, d->cow, d->ration);
    title = d->title;
    return {};
}

IoResult WriteDesign(Model& m, int n, std::string_view title) {
    if (n < 1 || n > kDesignCount) return BadNumber(n);
    IoResult bad;
    if (!CheckText(title, "タイトル", bad)) return bad;
    for (int i = 1; i <= kSlotCount; ++i) {
        if (!CheckText(m.ration[i].Name, "飼料名", bad)) return bad;
    }

    const CowState& cow = m.cow;
    DesignRecord header;
    header.text = std::string(title);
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
    std::string bytes = EncodeDesignRecord(header);
    for (int i = 1; i <= kSlotCount; ++i) bytes += RationRowBytes(m.ration[i]);

    IoResult r = WriteDesignRecords(m.ActiveDesignFile, n, bytes);
    if (!r) return r;
    MarkDesignSaved(m);
    return {};
}

IoResult DeleteDesign(Model& m, int n) {
    if (n < 1 || n > kDesignCount) return BadNumber(n);
    const CowState& cow = m.cow;
    DesignRecord header;
    header.text = BlankText();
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
    std::string bytes = EncodeDesignRecord(header);
    DesignRecord blank;
    blank.text = BlankText();
    const std::string row = EncodeDesignRecord(blank);
    for (int i = 1; i <= kSlotCount; ++i) bytes += row;
    return WriteDesignRecords(m.ActiveDesignFile, n, bytes);
}

}  // namespace mavrel
