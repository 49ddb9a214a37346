/*
 * Maps row and part numbers of the auxiliary index table to fixed headings, labels and reference
 * ranges, and joins a formatted index with its range text. Any row outside 1..4 or part outside
 * 1..3 gives empty text.
 */
#include "output/auxtext.h"

#include <array>

#include "platform/numtext.h"

namespace mavrel {

namespace {

// Entry 0 of each table is padding, so 1-based row and part numbers index the arrays directly.
constexpr std::array<std::string_view, kAuxParts + 1> kHeadings = {"", "     基  礎", "     生  産", "     合  計"};
constexpr std::array<std::string_view, kAuxRows + 1> kLabels = {"", " N  R", "D M/BW", "TDN/BW", "DCP/ W"};
constexpr std::string_view kNoRange = "(    -    )";
// [row][part]; the same ranges as the result report.
constexpr std::array<std::array<std::string_view, kAuxParts + 1>, kAuxRows + 1> kRanges = {{
    {"", "", "", ""},
    {"", "( 7.5- 9.5)", "( 3.8- 4.2)", kNoRange},
    {"", "( 1.4- 1.8)", kNoRange, "( 2.5- 3.5)"},
    {"", "( 0.9- 1.1)", kNoRange, kNoRange},
    {"", kNoRange, "(12.8-13.8)", kNoRange},
}};

bool InRange(int row, int part) { return row >= 1 && row <= kAuxRows && part >= 1 && part <= kAuxParts; }

}  // namespace

std::string_view AuxPartHeading(int part) {
    return part >= 1 && part <= kAuxParts ? kHeadings[static_cast<std::size_t>(part)] : std::string_view();
}

std::string_view AuxRowLabel(int row) {
    return row >= 1 && row <= kAuxRows ? kLabels[static_cast<std::size_t>(row)] : std::string_view();
}

std::string_view AuxRangeText(int row, int part) {
    if (!InRange(row, part)) return {};
    return kRanges[static_cast<std::size_t>(row)][static_cast<std::size_t>(part)];
}

// aux.at takes the part first and the row second, the reverse of this function's arguments.
std::string AuxCellText(const AuxiliaryIndices& aux, int row, int part) {
    if (!InRange(row, part)) return {};
    // The range is literal text; only the index itself is formatted.
    return FormatPattern(aux.at(part, row), kAuxValuePattern) + std::string(AuxRangeText(row, part));
}

}  // namespace mavrel
