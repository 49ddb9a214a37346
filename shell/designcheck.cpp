/*
 * Checks a design file by reading its bytes directly, not through the normal decoder.
 * checkDesignFile compares the file size with that of a design file. For design 1 to kDesignCount
 * it also preads that design's 21 records and takes the 14 floats of each straight from the bytes
 * with RawFloat. It then hands the header to CheckCow and each ration row to CheckRow. Both append
 * one Japanese sentence per problem to a shared list, which is the result; only an open, stat or
 * read error or a bad design number makes the call fail.
 */
#include "shell/designcheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/cowranges.h"
#include "engine/model.h"
#include "platform/fileerror.h"
#include "platform/numtext.h"
#include "shell/designfile.h"

namespace mavrel {

namespace {

using Numbers = std::array<float, 14>;

// The number as the file holds it, before reading turns a stray one into 0.
float RawFloat(const char* in) {
    // The four bytes are assembled least significant first, so the value is read little-endian on
    // any host. Unlike GetFloat in designfile.cpp, an infinity or NaN is kept, because the checks
    // must see it.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// NaN and infinities are spelled out; any other value gets the shortest text std::to_chars gives
// that reads back as the same float.
std::string FloatText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The cow numbers the entry checks (engine/cowranges.h), by the 0-based
// number of the header record.
constexpr std::pair<int, CowEntryField> kCowNumbers[] = {
    {0, kEntryBW}, {1, kEntrySan}, {2, kEntryMilk}, {3, kEntryFat}};

// The codes of the lists, compared as reading rounds them.
struct CowCode {
    int index;
    const char* name;
    int low, high;
    const char* range;
};

// Each code is rounded with RoundToInt16, as the reader rounds it, and must lie in low..high;
// range is only the text quoted in the message.
constexpr CowCode kCowCodes[] = {
    {5, "妊娠期", kNoPregnancy, 2, "-1～2"},
    {6, "乳期", kDry, kMidLateLactation, "0～2"},
    {7, "胎子種別", 0, 3, "0～3"},
    {8, "TMR", 0, 1, "0～1"},
};
constexpr int kDaysAfterCalving = 9;

// kHeaderNames[k] and kRowNames[k] name the k-th float of a header and of a ration row in
// messages.
constexpr const char* kHeaderNames[10] = {"体重",   "産歴", "乳量",     "乳脂率", "日増体量",
                                          "妊娠期", "乳期", "胎子種別", "TMR",    "分娩後日数"};
constexpr const char* kRowNames[14] = {"DM", "CP", "DCP", "TDN", "DE",     "ME",   "Ca",
                                       "P",  "CF", "ADF", "NDF", "給与量", "規格", "価格"};

void CheckCow(int n, const Numbers& h, std::vector<std::string>& problems) {
    const std::string design = "設計 " + std::to_string(n) + " の";
    // Only the header's first ten numbers are read; the rest are spare.
    for (int k = 0; k < 10; ++k) {
        // A non-finite number gets its own message here and is skipped by the range checks below,
        // so one bad value is never reported twice.
        if (!std::isfinite(h[static_cast<std::size_t>(k)]))
            problems.push_back(design + kHeaderNames[k] + "が有限の数ではありません (" +
                               FloatText(h[static_cast<std::size_t>(k)]) + ")。0 として読みます。");
    }
    auto read = [&](int k) {
        const float v = h[static_cast<std::size_t>(k)];
        return std::isfinite(v) ? v : 0.0f;
    };
    auto outside = [&](const char* name, float raw, const std::string& range) {
        problems.push_back(design + name + " " + FloatText(raw) + " は牛の入力で入れられる範囲 (" + range +
                           ") の外です。");
    };
    for (const auto& [index, field] : kCowNumbers) {
        const float raw = h[static_cast<std::size_t>(index)];
        if (std::isfinite(raw) && !CowValueEnterable(field, raw))
            outside(CowRange(field).name, raw, CowEnterableRangeText(field));
    }
    for (const CowCode& f : kCowCodes) {
        const float raw = h[static_cast<std::size_t>(f.index)];
        if (!std::isfinite(raw)) continue;
        const int v = RoundToInt16(raw);
        // The message quotes the raw float, not the rounded code.
        if (v < f.low || v > f.high) outside(f.name, raw, f.range);
    }
    // The days after calving are entered, and count, in early lactation only;
    // a later stage keeps whatever the design had.
    std::int16_t stage = RoundToInt16(read(6));
    // This mirrors ReadStoredDesign: a dry stage with milk above 0 reads as mid or late lactation,
    // so the days check below sees the stage the design will actually get.
    if (read(2) > 0 && stage == kDry) stage = kMidLateLactation;
    const float days = h[kDaysAfterCalving];
    // Days are rounded before the range test.
    if (stage == kEarlyLactation && std::isfinite(days)) {
        if (!CowValueEnterable(kEntryDafter, RoundToInt16(days)))
            outside("分娩後日数", days, CowEnterableRangeText(kEntryDafter));
    }
}

void CheckRow(int n, int slot, const Numbers& row, std::vector<std::string>& problems) {
    // A ration row's 14 numbers are only checked for being finite; feed values get no range
    // checks.
    for (int k = 0; k < 14; ++k) {
        const float v = row[static_cast<std::size_t>(k)];
        if (std::isfinite(v)) continue;
        problems.push_back("設計 " + std::to_string(n) + " の飼料 " + std::to_string(slot) + " 行目の" + kRowNames[k] +
                           "が有限の数ではありません (" + FloatText(v) + ")。0 として読みます。");
    }
}

// ENOENT becomes kFileMissing and any other errno kUnreadable, so a caller can tell an absent file
// from an unreadable one.
Status ReadFailure(const std::string& path, int error) {
    return Status::failure(error == ENOENT ? ErrorKind::kFileMissing : ErrorKind::kUnreadable,
                           "ファイルエラーです。\n" + path + " (" + ErrorReason(error) + ")");
}

}  // namespace

Result<std::vector<std::string>> checkDesignFile(const std::string& path, int design) {
    // Design 0 is accepted and means a size check only.
    if (design < 0 || design > kDesignCount)
        return Error{ErrorKind::kBadInput, "設計番号 " + std::to_string(design) + " は範囲外です (1～300)。"};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe must not hang
    if (fd < 0) return ReadFailure(path, errno).error();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, which may change it.
        const int error = errno;
        ::close(fd);
        return ReadFailure(path, error).error();
    }
    std::vector<std::string> problems;
    // A full file is 300 designs × 21 records × 90 bytes = 567000 bytes. A different size is
    // reported but does not stop the design checks.
    if (st.st_size != kDesignFileBytes) {
        problems.push_back(path + " の大きさは " + std::to_string(st.st_size) + " バイトで、設計ファイルの " +
                           std::to_string(kDesignFileBytes) +
                           " バイトではありません。設計ファイルでないかもしれません。");
    }
    if (design == 0) {
        ::close(fd);
        return problems;
    }

    // Design n's records that the file holds; those beyond its end read as
    // an empty design, which is fine.
    std::string bytes(static_cast<std::size_t>(kRecordsPerDesign * kDesignRecordSize), '\0');
    // Design n's header is record 21(n−1)+1, so design 2 starts at byte 21 × 90 = 1890 and its
    // records end at byte 3780.
    const off_t offset = DesignRecordOffset(DesignHeaderRecord(design));
    std::size_t got = 0;
    int error = 0;
    while (got < bytes.size()) {
        const ssize_t r = ::pread(fd, bytes.data() + got, bytes.size() - got, offset + static_cast<off_t>(got));
        // Interrupted reads are retried. A return of 0 is end of file: the loop ends with error
        // still 0 and got short of the full size.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            error = r < 0 ? errno : 0;
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (error != 0) return ReadFailure(path, error).error();

    for (int i = 0; i < kRecordsPerDesign; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kDesignRecordSize;
        // A record not wholly in the file is not checked, since reading takes it as part of an
        // empty design; any later records lie further on, so the loop stops.
        if (at + kDesignRecordSize > got) break;
        Numbers numbers;
        for (std::size_t k = 0; k < numbers.size(); ++k)
            numbers[k] = RawFloat(bytes.data() + at + kDesignTextBytes + 4 * k);
        // Record 0 is the header holding the cow; records 1 to 20 are ration rows, numbered as
        // slots in messages.
        if (i == 0)
            CheckCow(design, numbers, problems);
        else
            CheckRow(design, i, numbers, problems);
    }
    return problems;
}

}  // namespace mavrel
