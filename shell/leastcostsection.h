// The "[Least cost]" section of the settings file: the limits of the
// least-cost window, kept from one run to the next. The section is written
// after every key the settings file has always had, and only when the limits
// differ from the initial ones, so a file of a user who never opens the window
// stays byte for byte what it was, and an older file (without the section)
// reads as the initial limits.
//
// Key lines: LcDefaults=1|0; Lc<nutrient>Min=, Lc<nutrient>Max=,
// Lc<ratio>Min= and Lc<ratio>Max= for each end set (an empty value is an end
// set to none; an end without a line follows the defaults); LcMaxFeeds=.
// Nutrient and ratio names are those of the limits file (DM, CP, ..., NR,
// LDM_DM, ..., NDF_BW).
#pragma once

#include <string>
#include <string_view>

#include "engine/rationlimits.h"

namespace mavrel {

// The section with its leading empty line, CR LF line ends; "" for the
// initial limits.
std::string formatLeastCostSection(const RationLimits& limits);

// Applies a line of the section; false when the line is none of its keys. A
// value that is not a number, or is outside the limit's scale
// (engine/rationlimits.h), is dropped: the field keeps what it held, and a
// nutrient first named by such a line keeps its default limits.
bool parseLeastCostLine(std::string_view line, RationLimits& limits);

}  // namespace mavrel
