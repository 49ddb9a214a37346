// The "[Milk sweep]" section of the settings file: the milk price of the
// milk-yield sweep window, kept from one run to the next. Like the least-cost
// section it follows every key the file has always had and is written only
// when a price was entered, so a file of a user who never set one stays byte
// for byte what it was, and an older file reads as no price.
//
// Key line: SwMilkPrice= the price in yen per kg of milk (an empty value is no
// price).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mavrel {

// The section with its leading empty line, CR LF line ends; "" without a
// price.
std::string formatSweepSection(const std::optional<double>& milkPrice);

// Applies a line of the section; false when the line is none of its keys. A
// value that is not a number, or is outside 0 to kMaxMilkPrice
// (engine/model.h), keeps the price held.
bool parseSweepLine(std::string_view line, std::optional<double>& milkPrice);

}  // namespace mavrel
