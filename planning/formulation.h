// The least-cost problem as linear algebra, independent of any solver: one
// column per variable slot (kg fresh per day), the cost per kg, the nutrient
// sums and ratio figures as affine forms of the columns, and the limits as
// constraints on them. Every coefficient comes from the engine (feedSupply,
// slotDailyCost, summaryFraction), so that a supply the formulation promises
// is the supply Recalculate shows.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "planning/problem.h"

namespace mavrel::planning {

// constant + sum of coef[j] x[j].
struct AffineForm {
    std::vector<double> coef;
    double constant = 0;
    double at(const std::vector<double>& x) const;
};

// lower <= form <= upper (either end may be missing). A nutrient limit is one
// constraint with both ends; a ratio limit is one constraint per end,
// numerator - limit x denominator on the right side of 0.
struct Constraint {
    LimitKind kind = LimitKind::kNutrient;
    int index = 0;                                // Nutrient, RatioLimit or group
    GroupMeasure measure = GroupMeasure::kFresh;  // groups only
    AffineForm form;
    std::optional<double> lower, upper;
    // Weight of one unit of miss when the limits cannot all be met: a miss of
    // 1 % of the requirement (nutrients) or of the limit's value (ratios)
    // weighs 0.01.
    double missWeight = 1;
    // The value the limit was given (% of requirement or the figure) by end.
    std::optional<double> givenMin, givenMax;
    // Keeps the denominator of a ratio with a min above 0 from 0; no limit of
    // its own, so it has no shadow price.
    bool denominatorGuard = false;
    // Held by the nearest ration too: a group of feeds, like a slot's own
    // limits, and the maximum of DM, which the cow cannot eat beyond. Only
    // the upper end of a nutrient's row is hard when `hardUpperOnly`.
    bool hard = false;
    bool hardUpperOnly = false;
    // A row written as numerator - limit x denominator (a ratio, a group in
    // % of DM): one unit of the limit moves it by the denominator, which
    // Formulation::unitScale gives.
    bool perDenominator = false;
};

struct Formulation {
    std::vector<int> slotOfColumn;     // column -> slot 1..20
    std::vector<double> cost;          // yen per kg, by column
    std::vector<double> lower, upper;  // kg, by column; upper may be +inf
    double keptCost = 0;               // yen per day of the slots that keep their amount

    std::array<AffineForm, 9> supply;                                 // nutrient sums by Nutrient
    std::array<AffineForm, kRatioLimitCount> numerator, denominator;  // ratio figures
    std::vector<Constraint> constraints;

    // Integer extras. A column is "counted" when it needs a use indicator:
    // it has a minimum-if-used or the number of feeds is limited. bigM is an
    // upper bound of the column implied by the limits, used to tie it to its
    // indicator.
    std::vector<std::optional<double>> minIfUsed;  // by column
    std::vector<double> bigM;                      // by column
    std::optional<int> maxUsedColumns;             // feeds still allowed to the columns
    bool isInteger() const;
    // How far one unit of the constraint's limit moves its row at x.
    double unitScale(const Constraint& c, const std::vector<double>& x) const;
    int columns() const { return static_cast<int>(slotOfColumn.size()); }
};

// What one kg of a feed adds: its supply, the change of each ratio's
// numerator and denominator (which depend on the side its slot is on), and
// whether its slot is in each group of the problem.
struct ColumnParts {
    SupplySums perKg{};
    std::array<double, kRatioLimitCount> numerator{}, denominator{};
    std::vector<bool> inGroup;  // by group
};
// `slot` 0 is a slot in no group (an empty one a feed would go into).
ColumnParts columnParts(const Problem& p, const SupplySums& perKg, RationPart part, int slot);
// The coefficient of such a kg in a constraint's row.
double rowCoefficient(const Constraint& c, const ColumnParts& col);

// Upper bound of a column when nothing in the limits bounds it: far above
// what any cow eats in a day.
constexpr double kUnboundedKg = 1000;

Formulation formulate(const Problem& p);

// Feeds that keep their amount and are fed (they count against max_feeds).
int keptFeedCount(const Problem& p);

}  // namespace mavrel::planning
