// The milk-yield sweep as a table and as a printed page. The window's table,
// its CSV export and `mavrel-calc sweep --csv` all take their texts from
// SweepSheet, so each figure reads the same everywhere; the printed page
// lays out the same figures in the report font.
#pragma once

#include "engine/model.h"
#include "output/exportsheet.h"
#include "output/resultreport.h"
#include "planning/sweep.h"
#include "platform/printsurface.h"

namespace mavrel {

// Columns of the sheet: the yield, the eight sufficiencies (DM to P), the
// least-cost figures, a note, then the least-cost amount of each ration slot
// that holds a feed.
enum SweepColumn : int {
    kSweepMilk = 0,
    kSweepFirstSufficiency = 1,  // DM; P is kSweepFirstSufficiency + 7
    kSweepCost = 9,
    kSweepCostPerKgMilk,
    kSweepIncome,
    kSweepMarginal,
    kSweepNote,
    kSweepFirstAmount,
};

// Sheet "乳量シミュレーション": a heading row, then one row per yield. A
// sufficiency below 100 % is a shortfall; a yield without a least-cost
// ration has "解なし" (or "計算できません") in the cost column and the
// reason in the note. The income heading names the milk price.
ExportSheet SweepSheet(const planning::Sweep& sweep, const RationTable& ration);

// One yield in a line, for the window's hover: "30 kg/日  DM 102.4%  CP
// 95.2% ... 最小飼料費 1048.9 円/日  34.96 円/kg ..." in the sheet's formats,
// or the reason when there is no least-cost ration.
std::string SweepPointText(const planning::Sweep& sweep, std::size_t index);

// The printed page: the head of the reports (date, owner, designer from
// m.printHeader and m.DesignerName) in `sizes`, the title
// "乳量シミュレーション", then the body.
void PrintSweep(const Model& m, const planning::Sweep& sweep, PrintSurface& s, const ReportFontSizes& sizes);

// The body alone: the milk price and the cow's own yield, the table (the
// cow's own yield marked "*"), and the reasons for the yields without a
// least-cost ration.
void PrintSweepBody(const planning::Sweep& sweep, PrintSurface& s);

}  // namespace mavrel
