// Texts of the two result grids of the main window: the nutrient balance
// (GrdResult, 9 x 5) and the whole-ration figures (GrdResult2, 7 x 2).
// Shared by the main window, the command-line evaluator and anything else that
// shows results, so that every place writes the same texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/model.h"

namespace mavrel {

// Fixed texts, indexed by grid position: kBalanceRowLabels[r] is cell (r, 0)
// and kBalanceColumnLabels[c] is cell (0, c) of the balance grid; both [0] are
// the empty corner. kSummaryRowLabels[r] is cell (r, 0) of the summary grid.
extern const std::array<std::string_view, 9> kBalanceRowLabels;
extern const std::array<std::string_view, 5> kBalanceColumnLabels;
extern const std::array<std::string_view, 7> kSummaryRowLabels;

constexpr int kBalanceRows = 9;
constexpr int kBalanceColumns = 5;
constexpr int kSummaryRows = 7;

// How a value cell is written: the number by its format pattern
// (platform/numtext.h), then the suffix. Exports write the same number with the
// same pattern and put the unit in their headings.
struct CellFormat {
    std::string_view pattern;
    std::string_view suffix;
};

// Value and format of balance grid cell (row 1..8, col 1..4); column 4 of row
// 1 and positions outside have an empty pattern (no value).
double BalanceCellValue(const Model& m, int row, int col);
CellFormat BalanceCellFormat(int row, int col);
// Value and format of summary grid row 0..6.
double SummaryCellValue(const Model& m, int row);
CellFormat SummaryCellFormat(int row);

// Text of balance grid cell (row, col). Rows 1..8 follow Nutrient order;
// columns 1..3 are requirement, supply and sufficiency, column 4 the content
// per kg of dry matter (row 1 has none and is empty). Row 0 and column 0 give
// the fixed labels; positions outside the grid give "".
std::string BalanceCellText(const Model& m, int row, int col);

// The cost per day as every display shows it: one decimal, halves away from
// zero ("1280.3" for 1280.25), whatever the window, report or clip.
std::string DailyCostFigure(double dailyCost);

// Text of summary grid row 0..6, column 1: NR, DM/BW, LDM/DM, CF/DM, ADF/DM,
// NDF/DM and the daily cost. Rows outside 0..6 give "".
std::string SummaryCellText(const Model& m, int row);

}  // namespace mavrel
