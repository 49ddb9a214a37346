/*
 * Builds the comparison table once, with one fixed row per nutrient from DM to P, one per ratio
 * limit and two cost rows. show() then fills in the figures: the current columns come from the
 * problem's current amounts, and the proposed columns only when a solution is given, from its
 * applied amounts. clearFigures() first blanks every column except the names. A missing solution
 * or a missing cost per kg of DM therefore leaves blank cells, not stale ones.
 */
#include "planning/ui/lcproposed.h"

#undef slots

#include <QHeaderView>

#include "platform/numtext.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

using namespace mavrel::planning;

namespace {

constexpr int kCostRows = 2;
// Nutrient n sits at row n - 1, ratio r at row nP + r, and the two cost rows come after the
// ratios.
constexpr int kRows = nP + kRatioLimitCount + kCostRows;

// Values in g show with no decimals, percentages with one and every other unit with two.
std::string amountText(double v, const std::string& unit) {
    if (unit == "g") return FormatPattern(v, "0");
    if (unit == "%") return FormatPattern(v, "0.0");
    return FormatPattern(v, "0.00");
}

}  // namespace

LcProposedTable::LcProposedTable(QWidget* parent) : QTableWidget(kRows, kCols, parent) {
    setObjectName("GrdProposed");
    setHorizontalHeaderLabels({QString(), QStringLiteral("要求量"), QStringLiteral("現在"), QStringLiteral("現在 %"),
                               QStringLiteral("提案"), QStringLiteral("提案 %")});
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Every cell gets an item here, so the item(...)->setText calls in show() and clearFigures()
    // always find one.
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            auto* item = new QTableWidgetItem;
            if (col != kColName) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, col, item);
        }
    for (int n = nDM; n <= nP; ++n)
        item(n - 1, kColName)
            ->setText(toQString(limitName(LimitKind::kNutrient, n) + " (" + limitUnit(LimitKind::kNutrient, n) + ")"));
    // A ratio without a unit gets no parentheses after its name.
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const std::string unit = limitUnit(LimitKind::kRatio, r);
        item(nP + r, kColName)
            ->setText(toQString(limitName(LimitKind::kRatio, r) + (unit.empty() ? "" : " (" + unit + ")")));
    }
    item(nP + kRatioLimitCount, kColName)->setText(QStringLiteral("費用 (円/日)"));
    item(nP + kRatioLimitCount + 1, kColName)->setText(QStringLiteral("DM 1 kg あたり (円)"));
}

void LcProposedTable::clearFigures() {
    // Starting from kColRequirement leaves the row names in place.
    for (int row = 0; row < kRows; ++row)
        for (int col = kColRequirement; col < kCols; ++col) item(row, col)->setText(QString());
}

void LcProposedTable::show(const Problem& p, const Solution* s) {
    clearFigures();
    const RationFigures now = rationFigures(p, currentAmounts(p));
    std::optional<RationFigures> next;
    // The proposed figures use the amounts the solution would write, not its unrounded solve.
    if (s) next = rationFigures(p, s->applied);
    for (int n = nDM; n <= nP; ++n) {
        const auto k = static_cast<std::size_t>(n);
        const std::string unit = limitUnit(LimitKind::kNutrient, n);
        // Only the nutrient rows have a requirement and a percentage. The ratio and cost rows keep
        // those cells blank.
        item(n - 1, kColRequirement)->setText(toQString(amountText(now.requirement[k], unit)));
        item(n - 1, kColCurrent)->setText(toQString(amountText(now.supply[k], unit)));
        item(n - 1, kColCurrentPct)->setText(toQString(FormatPattern(now.sufficiency[k], "0.0")));
        if (next) {
            item(n - 1, kColProposed)->setText(toQString(amountText(next->supply[k], unit)));
            item(n - 1, kColProposedPct)->setText(toQString(FormatPattern(next->sufficiency[k], "0.0")));
        }
    }
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const auto k = static_cast<std::size_t>(r);
        // Ratios have no requirement, so only the current and proposed values are filled.
        item(nP + r, kColCurrent)->setText(toQString(FormatPattern(now.ratios[k], "0.00")));
        if (next) item(nP + r, kColProposed)->setText(toQString(FormatPattern(next->ratios[k], "0.00")));
    }
    const int cost = nP + kRatioLimitCount;
    item(cost, kColCurrent)->setText(toQString(FormatPattern(now.cost, "0.0")));
    // Cost per kg of DM is optional, so its cell stays blank when rationFigures gives none.
    if (now.costPerKgDM) item(cost + 1, kColCurrent)->setText(toQString(FormatPattern(*now.costPerKgDM, "0.0")));
    if (next) {
        item(cost, kColProposed)->setText(toQString(FormatPattern(next->cost, "0.0")));
        if (next->costPerKgDM)
            item(cost + 1, kColProposed)->setText(toQString(FormatPattern(*next->costPerKgDM, "0.0")));
    }
}

}  // namespace mavrel::ui
