// Allowable milk: how much milk the current ration carries, nutrient by
// nutrient. For CP, DCP, TDN, DE, ME, Ca and P the daily yield (at the cow's
// own fat %, everything else about the cow unchanged) at which the
// requirement that the calculation itself computes at that yield equals what
// the ration supplies; for DM the yield at which the expected intake equals
// the ration's dry matter. Pure functions over values: nothing is written.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

// The search runs over 0 to this many kg of milk per day.
inline constexpr double kAllowableMilkMax = 100;

struct AllowableFigure {
    enum Kind {
        kWithin,            // milk holds the yield (0 when the ration covers no milk beyond maintenance)
        kBelowMaintenance,  // short already at no milk; milk is 0
        kAbove,             // still covered at kAllowableMilkMax; milk is kAllowableMilkMax
    };
    Kind kind = kWithin;
    double milk = 0;  // kg per day, full precision
    // kWithin at 0: maintenance is covered, but not the growth allowance a
    // young cow has once she gives milk.
    bool shortOfGrowth = false;
};

// Why a figure is what it is, as mavrel-calc's JSON says it: "yield" (a
// yield within the range, 0 included when maintenance is just met),
// "below_maintenance", "growth_allowance" (0: nothing left after the growth
// allowance), "above_range".
std::string_view allowableReason(const AllowableFigure& f);

struct AllowableMilk {
    // By Nutrient row: CP to P the allowable milk; the DM row holds the yield
    // at which the expected intake equals the ration's dry matter.
    std::array<AllowableFigure, 9> figure{};
    // The Nutrient row (CP to P) with the smallest allowable milk, the first
    // of equals; 0 when every one is above the range.
    int limiting = 0;
};

// Searches each nutrient on 0..kAllowableMilkMax with the engine's own
// requirement, to well below 0.01 kg. `supply` is the ration's supply by
// Nutrient row. A cow the calculation cannot use is a kBadInput error.
Result<AllowableMilk> allowableMilk(const CowState& cow, const NutrientAmounts& supply);

// The same for a recalculated model: its cow and its supply column.
Result<AllowableMilk> allowableMilk(const Model& m);

// "35.27" (to 0.01 kg), "0 (維持に不足)" or "> 100".
std::string allowableMilkText(const AllowableFigure& f);

// The lines shown beside the results and printed as text: a heading, one
// line per nutrient CP to P ("TDN  35.27  ← 制限養分"), then the dry-matter
// line.
std::vector<std::string> allowableMilkLines(const AllowableMilk& a);

// A figure in at most 8 cells for a table column: "35.27", "維持不足" or "> 100".
std::string allowableMilkCell(const AllowableFigure& f);

// The cell of Nutrient row `row` (DM to P), the limiting nutrient's marked
// with a trailing "*": what the panel beside the result grids shows.
std::string allowableMilkMarkedCell(const AllowableMilk& a, int row);

}  // namespace mavrel
