// Design file (*.mvp): 300 designs of 21 fixed 90-byte records.
#pragma once

#include <array>
#include <string>

#include "engine/model.h"
#include "engine/result.h"
#include "shell/fileio.h"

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

IoResult CreateEmptyDesignFile(const std::string& path);
// Titles of designs 1..300 as stored (UTF-8, trailing blanks included);
// a missing file is created empty.
IoResult ListDesignTitles(const std::string& path, std::array<std::string, kDesignCount>& titles);
// Design n (1..300) of the file at path as stored: the title (padding
// included), the cow and ration slots 1..20.
struct StoredDesign {
    std::string title;
    CowState cow;
    RationTable ration;
};
Result<StoredDesign> ReadStoredDesign(const std::string& path, int n);
// Design n of ActiveDesignFile applied to the model (ApplyDesign: the design
// is saved); on failure the model is left as it was.
IoResult ReadDesign(Model& m, int n, std::string& title);
// Writes the cow and the ration as design n; the design is then saved.
IoResult WriteDesign(Model& m, int n, std::string_view title);
IoResult DeleteDesign(Model& m, int n);

}  // namespace mavrel
