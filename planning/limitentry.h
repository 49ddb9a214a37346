// Numbers the adviser types into the least-cost window's limit fields, read
// by the same rule as the limits file: a blank field is no limit; otherwise
// the whole text must be a number within the limit's scale
// (engine/rationlimits.h; the number of feeds a whole number). Messages name the field as the window
// shows it, so the window only puts them in a message box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/rationlimits.h"
#include "engine/result.h"

namespace mavrel::planning {

// kBadInput naming `field` ("CP 下限", "スロット 05 下限") and the text, also
// for a number outside `scale`.
Result<std::optional<double>> parseLimitEntry(std::string_view text, std::string_view field, const LimitScale& scale);
Result<std::optional<int>> parseMaxFeedsEntry(std::string_view text);

// The text a field shows for a value: "" for none, else the plain number.
std::string limitEntryText(const std::optional<double>& value);

}  // namespace mavrel::planning
