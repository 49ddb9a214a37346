// The limits file of the least-cost window (保存/読込) and of
// `mavrel-calc optimise --limits`: UTF-8 JSON, every key optional.
//
//   {"nutrients": {"TDN": {"min": 100, "max": 110}, ...},  % of requirement
//    "ratios": {"NR": {"min": 4, "max": 6}, ...},         the figure's unit
//    "slots": {"3": {"mode": "fixed"}, "5": {"min": 0.5, "max": 8, "min_if_used": 1}},
//    "max_feeds": 6,
//    "defaults": false}
//
// Reading is strict, because a misspelt key silently ignored would solve a
// different problem than the adviser wrote: an unknown key, a value that is
// not a number (or not the expected kind), a negative number or a min above
// its max is an error whose message names the key and the value.
#pragma once

#include <string>
#include <string_view>

#include "engine/rationlimits.h"
#include "engine/result.h"
#include "planning/problem.h"
#include "platform/fileformat.h"

// The records name their slot limits `slots`, which Qt defines as a macro
// in the windows that include them.
#pragma push_macro("slots")
#undef slots

namespace mavrel::planning {

struct LimitsFile {
    RationLimits ration;
    SlotLimits slots{};
    bool operator==(const LimitsFile&) const = default;
};

// kBadFormat with a message naming the key or value at fault.
Result<LimitsFile> parseLimits(std::string_view json);
// The file's bytes; what parseLimits reads back to the same limits. Slots
// that are free without bounds and nutrients not given are left out.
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
