// The limits file of the least-cost window (保存/読込) and of
// `mavrel-calc optimise --limits`: UTF-8 JSON, every key optional.
//
//   {"nutrients": {"TDN": {"min": 100, "max": 110}, ...},  % of requirement
//    "ratios": {"NR": {"min": 4, "max": 6}, ...},         the figure's unit
//    "slots": {"3": {"mode": "fixed"}, "5": {"min": 0.5, "max": 8, "min_if_used": 1}},
//    "groups": [{"name": "穀類", "slots": [13, 14], "max_kg_dm": 8}, ...],
//    "max_feeds": 6,
//    "defaults": false}
//
// A nutrient or ratio given is given whole: an end it leaves out is no
// limit. One not given takes the default limits while "defaults" is true
// (the default), none when it is false. A group limits the sum of its slots
// by any of min_kg/max_kg (fresh), min_kg_dm/max_kg_dm and
// min_percent_dm/max_percent_dm (of the ration's DM); a group without a name,
// slots or any limit, with a slot outside 1..20, or a min above its max is
// refused naming it. A herd plan reads group limits files through
// readLimitsFile too.
//
// Reading is strict, because a misspelt key silently ignored would solve a
// different problem than the adviser wrote: an unknown key, a value that is
// not a number (or not the expected kind), a negative number or a min above
// its max is an error whose message names the key and the value.
#pragma once

#include <string>
#include <string_view>

#include "engine/rationlimits.h"
#include "planning/problem.h"
#include "platform/fileformat.h"
#include "platform/result.h"

// The records name their slot limits `slots`, which Qt defines as a macro
// in the windows that include them.
#pragma push_macro("slots")
#undef slots

namespace mavrel::planning {

struct LimitsFile {
    RationLimits ration;
    SlotLimits slots{};
    GroupLimits groups;
    bool operator==(const LimitsFile&) const = default;
};

// kBadFormat with a message naming the key or value at fault.
Result<LimitsFile> parseLimits(std::string_view json);
// The file's bytes; what parseLimits reads back to limits that apply the
// same. Slots that are free without bounds and limits not set are left out;
// a limit set at one end only is written as it applies, both ends.
std::string formatLimits(const LimitsFile& limits);

// The limits file in a file dialog: "制限ファイル(JSON)", *.json.
const FileFormat& limitsFileFormat();

// kFileMissing / kUnreadable, or kBadFormat naming the file too. Nothing is
// changed on failure.
Result<LimitsFile> readLimitsFile(const std::string& path);
// Replaces the file through the safe-save helper: a failed write leaves the
// old file as it was.
Status writeLimitsFile(const std::string& path, const LimitsFile& limits);

}  // namespace mavrel::planning

#pragma pop_macro("slots")
