// Numbers the adviser types into the least-cost window's limit fields, read
// by the same rule as the limits file: a blank slot field is no limit; otherwise
// the whole text must be a number within the limit's scale
// (engine/rationlimits.h; the number of feeds a whole number). Messages name the field as the window
// shows it, so the window only puts them in a message box.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rationlimits.h"
#include "platform/result.h"

namespace mavrel::planning {

// kBadInput naming `field` ("CP 下限", "スロット 05 下限") and the text, also
// for a number outside `scale`.
Result<std::optional<double>> parseLimitEntry(std::string_view text, std::string_view field, const LimitScale& scale);
Result<std::optional<int>> parseMaxFeedsEntry(std::string_view text);

// The text a field shows for a value: "" for none, else the plain number.
std::string limitEntryText(const std::optional<double>& value);

// A cell of the nutrient and ratio limits, which has a default: blank
// returns the end to it (none), "なし" or "-" removes the limit on purpose
// (a set end without a value), a number sets it. kBadInput naming `field`.
Result<std::optional<std::optional<double>>> parseLimitCell(std::string_view text, std::string_view field,
                                                            const LimitScale& scale);

// What such a cell shows for the end as it applies: the number, "なし" for
// an end removed on purpose, "" for one not set without a default.
std::string limitCellText(const std::optional<std::optional<double>>& set, const std::optional<double>& applies);

// The slots of a group as typed: numbers 1 to 20 apart by commas or blanks,
// "11-14" for a run ("11, 12", "1 2 4", "11-14"). kBadInput naming `field`
// for anything else; an empty list is allowed here (the checks refuse it).
Result<std::vector<int>> parseSlotList(std::string_view text, std::string_view field);
// "11, 12, 13": how the window shows the list.
std::string slotListText(const std::vector<int>& slots);

// The word a removed limit shows.
inline constexpr std::string_view kNoLimitText = "なし";

}  // namespace mavrel::planning
