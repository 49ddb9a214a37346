/*
 * Builds the two result grids on the form, lays them out once, and refills them from the shared
 * model. The constructor creates both grids through MakeGrid. SetUpGrdResult and SetUpGrdResult2
 * fix column widths, outer size and the label cells, and RefreshResults rewrites only the value
 * cells before it emits refreshed. Set-up writes labels and refresh writes values, so neither
 * overwrites the other's cells.
 */
#include "engine/ui/resultgrids.h"

#include "engine/model.h"
#include "engine/resulttext.h"
#include "platform/ui/grid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// Each grid gets exactly one fixed column, no scroll bars and input turned off. left and top are
// twips on the form.
Grid* MakeGrid(QWidget* form, int rows, int cols, int fixedRows, double left, double top) {
    auto* g = new Grid(form);
    g->setRows(rows);
    g->setCols(cols);
    g->setFixedRows(fixedRows);
    g->setFixedCols(1);
    g->setScrollBars(ScrollBars::None);
    g->setInputEnabled(false);
    g->setTwipsPos(left, top);
    return g;
}

}  // namespace

ResultGrids::ResultGrids(Model& model, QWidget* form) : QObject(form), m_(model) {
    grdResult_ = MakeGrid(form, kBalanceRows, kBalanceColumns, 1, 120, 1020);
    grdResult_->setObjectName(QStringLiteral("GrdResult"));
    grdResult2_ = MakeGrid(form, kSummaryRows, 2, 0, 6120, 1020);
    grdResult2_->setObjectName(QStringLiteral("GrdResult2"));
}

ResultGrids::~ResultGrids() = default;

void ResultGrids::SetUpGrdResult() {
    Grid& g = *grdResult_;
    g.setColWidth(0, 700);
    for (int c = 1; c < kBalanceColumns; ++c) g.setColWidth(c, 1200);
    // The width is 700 + 4 × 1200 = 5500 twips of columns plus six pixels for the grid lines. The
    // height is nine rows of row 0's height plus ten pixels, all converted with the screen's twips
    // per pixel.
    g.setTwipsSize(5500 + 6 * TwipsPerPixelX(), 9 * g.RowHeight(0) + 10 * TwipsPerPixelY());
    // Row 0 is labelled across every column and column 0 down the remaining rows; the value cells
    // are left to RefreshResults.
    for (int c = 0; c < kBalanceColumns; ++c) g.setTextMatrix(0, c, toQString(BalanceCellText(m_, 0, c)));
    for (int r = 1; r < kBalanceRows; ++r) g.setTextMatrix(r, 0, toQString(BalanceCellText(m_, r, 0)));
}

void ResultGrids::SetUpGrdResult2() {
    Grid& g = *grdResult2_;
    g.setColWidth(0, 750);
    g.setColWidth(1, 900);
    // 1650 is the two column widths, 750 + 900, and the height covers the seven rows.
    g.setTwipsSize(1650 + 3 * TwipsPerPixelX(), 7 * g.RowHeight(0) + 8 * TwipsPerPixelY());
    for (int r = 0; r < kSummaryRows; ++r)
        g.setTextMatrix(r, 0, toQString(kSummaryRowLabels[static_cast<std::size_t>(r)]));
    // The last row is the cost of the ration per day.
    for (int c = 0; c < 2; ++c) g.setCellToolTip(kSummaryRows - 1, c, QStringLiteral("円/日"));
    g.setCol(1);
}

void ResultGrids::RefreshResults() {
    Grid& g = *grdResult_;
    // Value columns are set to right alignment on each refresh, just before their texts are
    // rewritten.
    for (int c = 1; c < kBalanceColumns; ++c) g.setColAlignment(c, kAlignRight);
    for (int c = 1; c < kBalanceColumns; ++c)
        for (int r = 1; r < kBalanceRows; ++r) g.setTextMatrix(r, c, toQString(BalanceCellText(m_, r, c)));
    // Resetting the current cell to (0, 0) sits it in the fixed corner rather than on a value.
    g.setCurrent(0, 0);

    Grid& s = *grdResult2_;
    s.setColAlignment(1, kAlignRight);
    for (int r = 0; r < kSummaryRows; ++r) s.setTextMatrix(r, 1, toQString(SummaryCellText(m_, r)));
    s.setCurrent(0, 0);

    emit refreshed();
}

}  // namespace mavrel::ui
