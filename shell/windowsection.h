// The "[Tool windows]" section of the settings file: where the least-cost,
// loading-sheet and milk-sweep windows were left, kept from one run to the
// next like the places of the older tool windows in "[Win states]". It
// follows every other section and is written only once one of them was
// placed, so a file of a user who never opened them stays byte for byte
// what it was, and an older file reads as never placed.
//
// Key lines: LeastCostLeft=, LeastCostTop=, MixerLeft=, MixerTop=,
// MilkSweepLeft=, MilkSweepTop=, twips.
#pragma once

#include <string>
#include <string_view>

#include "engine/model.h"

namespace mavrel {

// The section with its leading empty line, CR LF line ends; "" while no
// window was placed.
std::string formatWindowSection(const Settings& s);

// Applies a line of the section; false when the line is none of its keys. A
// value that is not a finite number keeps the place held.
bool parseWindowLine(std::string_view line, Settings& s);

}  // namespace mavrel
