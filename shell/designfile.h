// Design file (*.mvp): 300 designs of 21 fixed 90-byte records.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/model.h"
#include "platform/fileio.h"
#include "platform/result.h"

namespace mavrel {

constexpr int kDesignRecordSize = 90;
constexpr int kDesignTextBytes = 34;
constexpr int kRecordsPerDesign = 21;

struct DesignRecord {
    std::string text;  // UTF-8, as stored (blank padding included)
    std::array<float, 14> num{};
};

// 1-based record numbers and offsets of design n's header and ration row i.
constexpr long DesignHeaderRecord(int n) { return 21L * (n - 1) + 1; }
constexpr long DesignRecordOffset(long record) { return (record - 1) * kDesignRecordSize; }

// Encode / decode one 90-byte record (text cut to whole CP932 characters).
std::string EncodeDesignRecord(const DesignRecord& r);
DesignRecord DecodeDesignRecord(std::string_view bytes);  // short input = empty design

// Writing goes through PatchFile (platform/fileio.h): in place, each step
// flushed to disk, a design's title written last when it makes the design
// exist and first when it takes it away, so that a design killed half-way
// reads back as it was or complete. Reading sees the file as it stood before
// a write that did not finish. Write failures are kNotWritable (a read-only
// or protected file among them) or kBadInput (a number out of range, a text
// the file cannot hold: nothing written); every message starts with
// "ファイルエラーです。" and names the file and the reason.

// The steps in which design n's header record and 20 ration rows go into a
// file of oldSize bytes (handed to PatchFile). The title decides whether a
// design exists, so the header is the last step when it gives one
// (titleFirst false: a write) and the first when it takes it away (a
// delete). A gap behind the end of a shorter file is filled with empty
// designs in the rows' step, the header's own place included, so that the
// records between read as empty at every moment.
std::vector<PatchStep> DesignWriteSteps(std::uint64_t oldSize, int n, const std::string& header,
                                        const std::string& rows, bool titleFirst);

// 300 empty designs written over path in place (created when missing).
Status CreateEmptyDesignFile(const std::string& path);
// Reading fails with kFileMissing or kUnreadable and a message that starts
// with "ファイルエラーです。" and names the file and the reason.

// Titles of designs 1..300 as stored (UTF-8, trailing blanks included);
// a missing file is created empty.
using DesignTitles = std::array<std::string, kDesignCount>;
Result<DesignTitles> ListDesignTitles(const std::string& path);
// Design n (1..300) of the file at path as stored: the title (padding
// included), the cow and ration slots 1..20. The one reader of a design:
// the design book and mavrel-calc apply it (ApplyDesign) as it is. A number
// out of range is kBadInput.
struct StoredDesign {
    std::string title;
    CowState cow;
    RationTable ration;
};
Result<StoredDesign> ReadStoredDesign(const std::string& path, int n);
// Writes the cow and the ration as design n; the design is saved once the
// write succeeded, and only then.
Status WriteDesign(Model& m, int n, std::string_view title);
Status DeleteDesign(Model& m, int n);

}  // namespace mavrel
