// Japanese texts of a least-cost result, shared by the window and
// mavrel-calc so that both say the same thing in the same words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "planning/leastcost.h"

namespace mavrel::planning {

// "TDN 0.06 kg 不足 (要求量の 99.6%)", "DM 0.50 kg 超過 (要求量の 107.1%)",
// "NDF/DM 5.3 ポイント超過 (43.3%)", "群「穀類」 0.50 kg DM 超過 (8.50 kg DM)":
// a ratio in % misses by points, and says the figure it has.
std::string violationText(const Problem& p, const Violation& v);
std::string violationText(const Violation& v);  // a nutrient or ratio

// Nutrients of kEssentialMinimums without a minimum, and the line saying so
// ("CP に下限がありません。…"; empty when every one has one).
std::vector<int> missingMinimums(const Problem& p);
std::string missingMinimumsText(const Problem& p);

// "この給与量で乳量 27.4 kg 分: TDN が制限": what a ration carries.
std::string supportedMilkText(const AllowableMilk& a);

// "TDN 下限 100%", "NR 上限 6": the limit as the adviser set it.
std::string limitText(const Problem& p, const LimitId& id);
// "+30.59 円/kg": a shadow price in yen per unit the grid shows.
std::string shadowPriceText(const ShadowPrice& s);
// "円/kg", "円/g", "円/Mcal", "円/ポイント" (ratios in %), "円/1" (NR).
std::string perUnitText(const LimitId& id);

// "9.33 ～ 26.53 円/kg", "9.33 円/kg 以上" (no upper end), "26.53 円/kg 以下"
// (no lower end, or one below 0: no price is negative).
std::string priceRangeText(const PriceRange& r);

// Yen with at least two decimals and three significant digits: small unit
// prices such as yen per g keep their figures.
std::string yenText(double yen);

// The pieces of solutionText, for the window, which shows the amounts in
// its own table: the outcome in one sentence; the cost per day and per kg
// DM before and after with the change (two lines); and why it costs that
// (binding limits, entry prices, price ranges) or, for a nearest ration,
// the limits it misses.
std::string outcomeText(const Solution& s);
std::string costText(const Problem& p, const Solution& s);
std::string explanationText(const Problem& p, const Solution& s);
// The unused candidates with their entry prices (part of explanationText).
std::string entryPricesText(const Problem& p, const Solution& s);

// The whole result as mavrel-calc prints it: the outcome, the warnings, the
// amounts before and after by slot, the cost, and why (or what is missed).
std::string solutionText(const Problem& p, const Solution& s);

// The limits that apply, on one line: "制限: DM 90～105%、CP 100～130%、…、
// LDM/DM 40%～、NDF/BW ～1.3%、群「穀類」 ～8 kg DM、飼料数 6 まで"; "制限: なし".
std::string limitsSummaryText(const Problem& p);

// How the nearest ration is found, for the window's help.
extern const std::string_view kNearestRationHelp;

}  // namespace mavrel::planning
