/*
 * Builds and fills the allowable-milk grid. The constructor creates and places the grid, SetUp
 * sizes it and writes the fixed texts once, and refresh rewrites column 1 from allowableMilk after
 * each recalculation. Row labels come from column 0 of BalanceCellText, so the rows follow the
 * balance grid's nutrient order.
 */
#include "engine/ui/allowablepanel.h"

#include "engine/allowable.h"
#include "engine/model.h"
#include "engine/resulttext.h"
#include "platform/ui/grid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

const char* const kTip =
    "許容乳量 (kg/日): 現在の給与飼料で、各養分の要求量と供給量が等しくなる乳量です。\n"
    "* は最も少ない乳量の養分 (制限養分) です。\n"
    "D M は予想乾物摂取量が給与乾物量と等しくなる乳量です。";

}  // namespace

AllowablePanel::AllowablePanel(const Model& model, QWidget* form) : QObject(form), m_(model) {
    grid_ = new Grid(form);
    grid_->setObjectName(QStringLiteral("GrdAllowable"));
    grid_->setRows(kBalanceRows);
    grid_->setCols(2);
    grid_->setFixedRows(1);
    grid_->setFixedCols(1);
    grid_->setScrollBars(ScrollBars::None);
    grid_->setInputEnabled(false);
    grid_->setTwipsPos(kLeftTwips, 1020);
}

AllowablePanel::~AllowablePanel() = default;

void AllowablePanel::SetUp() {
    Grid& g = *grid_;
    g.setColWidth(0, 650);
    g.setColWidth(1, 1000);
    // The height is one row height per row plus ten pixels; the width adds three pixels to
    // kWidthTwips.
    g.setTwipsSize(kWidthTwips + 3 * TwipsPerPixelX(), kBalanceRows * g.RowHeight(0) + 10 * TwipsPerPixelY());
    g.setTextMatrix(0, 0, QStringLiteral("*制限"));
    g.setTextMatrix(0, 1, QStringLiteral("許容乳量"));
    for (int r = 1; r < kBalanceRows; ++r) g.setTextMatrix(r, 0, toQString(BalanceCellText(m_, r, 0)));
    g.setColAlignment(1, kAlignRight);
}

void AllowablePanel::refresh() {
    Grid& g = *grid_;
    const Result<AllowableMilk> a = allowableMilk(m_);
    for (int r = 1; r < kBalanceRows; ++r)
        g.setTextMatrix(r, 1, a ? toQString(allowableMilkMarkedCell(*a, r)) : QString());
    g.setToolTip(a ? toQString(kTip) : toQString(a.message()));
    g.setCurrent(0, 0);
}

}  // namespace mavrel::ui
