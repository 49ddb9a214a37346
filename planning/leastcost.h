// Least-cost formulation: the cheapest amounts of the candidate feeds that
// meet the cow within the adviser's limits, and why it costs what it costs.
//
// One call, a problem in (planning/problem.h) and a solution out; the window,
// mavrel-calc and the tests use nothing else, so the solver behind it can be
// swapped. The solution holds copies only.
//
// When no amounts meet every limit the result is still a solution: the
// nearest ration (outcome kNearest) with the list of limits it misses. Errors
// are kBadInput (the pre-solve checks failed; the message lists them),
// kInfeasible (the feed limits alone contradict each other), kUnbounded,
// kTimeOut (the time limit of the problem, 5 s, was reached) and
// kSolverFailed; none of them comes with amounts.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/allowable.h"
#include "planning/checks.h"
#include "planning/problem.h"
#include "platform/result.h"

namespace mavrel::planning {

enum class Outcome {
    kOptimal,  // every limit met at the least cost
    kNearest,  // limits missed as little as possible, then the least cost
};

// Change of the daily cost (yen) per unit rise of a binding limit, in the
// unit the grid shows: per kg of DM or TDN, per g of CP, DCP, Ca or P, per
// Mcal; per 1 of NR, per percentage point of the ratios in %. A binding min
// costs more when raised (positive), a binding max less (negative).
struct ShadowPrice {
    LimitId limit;
    double yenPerUnit = 0;
};

// An unused free candidate would enter the ration below this price per kg.
struct EntryPrice {
    int slot = 0;
    double pricePerKg = 0;
};

// Over this range of its price per kg, a used free feed leaves the chosen
// feeds and the binding limits as they are (ends may be infinite).
struct PriceRange {
    int slot = 0;
    double low = 0;
    double high = 0;
};

// A limit the amounts miss: by how much, in the limit's unit (points for a
// ratio in %), the supply in % of the requirement (nutrients only) and the
// actual supply, figure or group sum.
struct Violation {
    LimitId limit;
    double amount = 0;
    std::optional<double> percentOfRequirement;
    double actual = 0;
};

struct Solution {
    Outcome outcome = Outcome::kOptimal;
    // kg fresh per day by slot [1..20] at full precision; slots the solver does
    // not choose hold the amount they keep.
    std::array<double, kSlotCount + 1> amounts{};
    // The chosen amounts rounded to 0.01 kg as the grid shows them, nudged
    // by 0.01 kg steps where plain rounding would miss a limit. Slots the
    // solver does not choose keep their amount unrounded.
    std::array<double, kSlotCount + 1> applied{};
    double cost = 0;         // yen per day of `amounts`
    double appliedCost = 0;  // yen per day of `applied`

    // Why this cost; empty for a nearest ration.
    std::vector<ShadowPrice> shadowPrices;
    std::vector<EntryPrice> entryPrices;
    std::vector<PriceRange> priceRanges;
    // With integer extras the figures above are those of the linear problem
    // with the chosen feeds fixed.
    bool sensitivityWithChoiceFixed = false;

    std::vector<Violation> violations;         // of `amounts`, as Recalculate sees them
    std::vector<Violation> appliedViolations;  // of `applied`, should rounding not reach
    std::vector<Finding> warnings;             // of the pre-solve checks
    // A nearest ration: the milk its supply carries, nutrient by nutrient,
    // and the one that limits it (none when the cow cannot be worked out).
    std::optional<AllowableMilk> allowable;
    // The dual of each constraint of formulate(problem) for the solution
    // (the linear problem with the chosen feeds fixed, for integer extras);
    // empty where there is none (integer nearest ration, series).
    std::vector<double> rowDuals;
};

Result<Solution> solveLeastCost(const Problem& p);

class LpSequence;

// The least cost of one ration for a run of cows that differ only in their
// requirement (a milk-yield sweep), solved one after another: each solve
// starts from where the last one ended instead of from nothing. A result is
// the one solveLeastCost gives for the same problem, its amounts and cost
// (equal within the solver's tolerance), its outcome, violations and
// warnings, but without the figures of why it costs what it costs, and with
// `applied` holding the amounts unrounded. Owns solver state: one series per
// thread.
class LeastCostSeries {
public:
    LeastCostSeries();
    ~LeastCostSeries();
    LeastCostSeries(const LeastCostSeries&) = delete;
    LeastCostSeries& operator=(const LeastCostSeries&) = delete;

    Result<Solution> solve(const Problem& p);
    // Solves that started from the last one (for the tests).
    int warmStarts() const;

private:
    std::unique_ptr<LpSequence> sequence_;
};

// Every nutrient and ratio limit that `amounts` miss, measured by
// Recalculate on the problem's cow and ration with these amounts.
std::vector<Violation> findViolations(const Problem& p, const std::array<double, kSlotCount + 1>& amounts);

// Cost per day (yen) of the problem's ration with these amounts, summed as
// ComputeDailyCost does but in double precision.
double rationCost(const Problem& p, const std::array<double, kSlotCount + 1>& amounts);

// The amounts of the problem's ration as they were before the solve.
std::array<double, kSlotCount + 1> currentAmounts(const Problem& p);

// The problem's ration with the amounts put in (the model an "apply" makes).
RationTable rationWith(const Problem& p, const std::array<double, kSlotCount + 1>& amounts);

// The ration with given amounts as the balance shows it: requirement,
// supply and sufficiency (%) by Nutrient, every ratio figure a limit can
// apply to, the cost per day and per kg of DM (none while no DM is fed).
// The window shows it for the proposed amounts before they are applied.
struct RationFigures {
    NutrientAmounts requirement{}, supply{}, sufficiency{};
    std::array<double, kRatioLimitCount> ratios{};
    double cost = 0;
    std::optional<double> costPerKgDM;
};
RationFigures rationFigures(const Problem& p, const std::array<double, kSlotCount + 1>& amounts);

// The cost figures shown beside the amounts: yen per day before the solve
// and with the applied amounts, the change of the two rounded to 0.1 yen as
// they are shown, and yen per kg of DM (none while no DM is fed).
struct CostFigures {
    double before = 0;
    double after = 0;
    double change = 0;
    std::optional<double> perKgDMBefore, perKgDMAfter;
};
CostFigures costFigures(const Problem& p, const Solution& s);

// The allowable milk of the problem's ration with these amounts.
std::optional<AllowableMilk> allowableOf(const Problem& p, const std::array<double, kSlotCount + 1>& amounts);

// A feed of the feed list not in the ration, priced at the solution's
// shadow prices: put into an empty slot of `side`, free and without limits,
// it would enter the ration below its entry price (yen per kg fresh). One
// whose entry price is above its price lowers the cost when added.
struct FeedEntryPrice {
    int number = 0;  // in the feed list
    std::string name;
    double pricePerKg = 0;  // the feed list's
    double entryPricePerKg = 0;
    bool pays() const { return entryPricePerKg > pricePerKg; }
};
// Every feed of the list with DM above 0 whose name no slot of the ration
// holds, by how far the entry price exceeds the price, most first; empty
// when the solution has no duals.
std::vector<FeedEntryPrice> feedListEntryPrices(const Problem& p, const Solution& s, const FeedTable& feeds,
                                                RationPart side);

// Free candidates the solution leaves at 0 (the slots a "remove unused"
// command empties).
std::vector<int> unusedCandidates(const Problem& p, const Solution& s);

}  // namespace mavrel::planning
