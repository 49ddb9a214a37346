// The two charts of the milk-yield sweep window, built afresh from a sweep:
// the sufficiency of each nutrient of the current ration against the 100 %
// line (the axis ending at 200 % at most), and the least-cost ration's daily cost and income over feed cost (yen
// per day, left axis) with its feed cost per kg of milk and marginal cost
// (yen per kg, right axis). Both mark the cow's own yield; yields without a
// least-cost ration break the cost lines and are marked "解なし" on the axis.
// The caller owns the charts (a QChartView takes them over).
#pragma once

#include <QPen>
#include <QString>

#include "planning/sweep.h"

class QChart;
class QLineSeries;

namespace mavrel::ui {

// Series names, as the legend shows them.
QString sweepNutrientSeriesName(int nutrient);  // "DM" .. "P"
extern const char* const kHundredPercentName;   // "100%"
extern const char* const kCurrentYieldName;     // "現在の乳量"
extern const char* const kCostSeriesName;       // "最小飼料費 (円/日)"
extern const char* const kIncomeSeriesName;     // "乳代－飼料費 (円/日)"
extern const char* const kPerKgMilkSeriesName;  // "乳量1kgあたり飼料費 (円/kg)"
extern const char* const kMarginalSeriesName;   // "限界飼料費 (円/kg)"
extern const char* const kNoRationSeriesName;   // "解なし"

// The pen of a nutrient's sufficiency line: a colour and a dash of its own.
QPen sweepNutrientPen(int nutrient);

// The legend of a chart as rich text that wraps: each named series once, a
// sample of its line in its colour and its whole name.
QString sweepLegendHtml(const QChart* chart);

QChart* makeSufficiencyChart(const planning::Sweep& sweep);
QChart* makeCostChart(const planning::Sweep& sweep);

}  // namespace mavrel::ui
