// Texts of the auxiliary index table: each index with its reference range.
#pragma once

#include <string>
#include <string_view>

#include "engine/model.h"

namespace mavrel {

constexpr int kAuxRows = 4;   // NR, DM/BW, TDN/BW, DCP/W
constexpr int kAuxParts = 3;  // basal, production, total

// Format of an index in the table (two decimals).
constexpr std::string_view kAuxValuePattern = "#0.00";

// Heading of column part (1..3), "     基  礎" ...
std::string_view AuxPartHeading(int part);
// Label of row (1..4), " N  R" ...
std::string_view AuxRowLabel(int row);
// Reference range shown after an index, "( 7.5- 9.5)"; "(    -    )" where
// there is none.
std::string_view AuxRangeText(int row, int part);
// Index `row` of ration part `part` with two decimals and its range text,
// e.g. "13.10(12.8-13.8)".
std::string AuxCellText(const AuxiliaryIndices& aux, int row, int part);

}  // namespace mavrel
