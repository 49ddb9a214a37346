/*
 * Maps positions of the balance and summary grids to a model value and a format, then builds cell
 * texts from the two. BalanceCellText and SummaryCellText take labels from the fixed tables and
 * values through the CellFormat lookups, where an empty pattern means an empty cell.
 * DailyCostFigure reuses the pattern of the summary price row, so every cost display matches the
 * grid.
 */
#include "engine/resulttext.h"

#include "platform/numtext.h"

namespace mavrel {

const std::array<std::string_view, 9> kBalanceRowLabels = {"",     " D M", " C P", " DCP", " TDN",
                                                           " D E", " M E", " Ca",  "  P"};
const std::array<std::string_view, 5> kBalanceColumnLabels = {"", "  要求量", "  給与量", "  充足率", "  DM含量"};
const std::array<std::string_view, 7> kSummaryRowLabels = {" N  R",  "D M/BW", "LDM/DM", "C F/DM",
                                                           "ADF/DM", "NDF/DM", " 価 格"};

namespace {

// The number is written by its pattern, and the suffix is appended unchanged, with no space added.
std::string Cell(double value, std::string_view pattern, std::string_view suffix) {
    std::string text = FormatPattern(value, pattern);
    text += suffix;
    return text;
}

// Requirement and supply by nutrient row.
constexpr CellFormat kAmountFormats[9] = {
    {"", ""},         {"0.00", "kg"},  // DM
    {"0.0", " g "},                    // CP
    {"0.0", " g "},                    // DCP
    {"0.00", "kg"},                    // TDN
    {"0.00", "Mcal"},                  // DE
    {"0.00", "Mcal"},                  // ME
    {"0.0", " g "},                    // Ca
    {"0.0", " g "},                    // P
};

}  // namespace

// Out-of-grid positions, the label row and the label column all give 0.
double BalanceCellValue(const Model& m, int row, int col) {
    if (row < 1 || row >= kBalanceRows || col < 1 || col >= kBalanceColumns) return 0;
    // Columns 1..3 (up to kSufficiency) come straight from the balance matrix at the same row and
    // column.
    if (col <= kSufficiency) return m.balance.at(row, col);
    // Column 4: content per kg of DM, RationSummary 4..10 for rows CP..P.
    return row == nDM ? 0 : m.summary[static_cast<std::size_t>(row + 2)];
}

CellFormat BalanceCellFormat(int row, int col) {
    if (row < 1 || row >= kBalanceRows || col < 1 || col >= kBalanceColumns) return {};
    switch (col) {
        case kRequirement:
        case kSupply:
            return kAmountFormats[row];
        case kSufficiency:
            return {"0.0", "%"};
        default:
            break;
    }
    // An empty format on the DM row's column 4 makes BalanceCellText return an empty cell; DE and
    // ME are per kg, the other nutrients percent.
    if (row == nDM) return {};
    const bool energy = row == nDE || row == nME;
    return {"0.0", energy ? "/kg" : "%  "};
}

namespace {

// Summary rows 0..6: the RationSummary element and the format.
struct SummaryRow {
    std::size_t element;
    CellFormat format;
};
// Element indices into m.summary; row 6, the daily cost, reads element 0.
constexpr SummaryRow kSummaryCells[kSummaryRows] = {
    {1, {"0.00", " "}},  {2, {"0.00", "%"}},  {3, {"0.00", "%"}}, {11, {"0.00", "%"}},
    {12, {"0.00", "%"}}, {13, {"0.00", "%"}}, {0, {"0.0", ""}},
};

}  // namespace

double SummaryCellValue(const Model& m, int row) {
    if (row < 0 || row >= kSummaryRows) return 0;
    return m.summary[kSummaryCells[row].element];
}

CellFormat SummaryCellFormat(int row) {
    if (row < 0 || row >= kSummaryRows) return {};
    return kSummaryCells[row].format;
}

std::string BalanceCellText(const Model& m, int row, int col) {
    // Unlike the value and format lookups, this accepts row 0 and column 0 for the labels; (0, 0)
    // gives the empty corner.
    if (row < 0 || row >= kBalanceRows || col < 0 || col >= kBalanceColumns) return {};
    if (row == 0) return std::string(kBalanceColumnLabels[static_cast<std::size_t>(col)]);
    if (col == 0) return std::string(kBalanceRowLabels[static_cast<std::size_t>(row)]);
    const CellFormat f = BalanceCellFormat(row, col);
    if (f.pattern.empty()) return {};
    return Cell(BalanceCellValue(m, row, col), f.pattern, f.suffix);
}

// Indexes kSummaryCells[6] directly, so reordering the summary rows changes the cost format
// everywhere.
std::string DailyCostFigure(double dailyCost) { return FormatPattern(dailyCost, kSummaryCells[6].format.pattern); }

std::string SummaryCellText(const Model& m, int row) {
    const CellFormat f = SummaryCellFormat(row);
    // Rows outside 0..6 get an empty format, and so an empty text.
    if (f.pattern.empty()) return {};
    return Cell(SummaryCellValue(m, row), f.pattern, f.suffix);
}

}  // namespace mavrel
