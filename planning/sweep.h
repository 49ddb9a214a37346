// The milk-yield sweep: what the ration is worth to the cow at each yield of
// a range, everything else about the cow unchanged.
//
// At every yield: (1) the sufficiency of each nutrient of the current ration
// as Recalculate gives it for the cow at that yield; (2) the least-cost
// ration for the cow at that yield under the given limits (solveLeastCost's
// answer, solved through a LeastCostSeries), its daily cost, the feed cost
// per kg of milk, the income over feed cost at a milk price and the marginal
// feed cost of one more kg of milk since the yield before. A yield where no
// ration meets the limits stays in the sweep, marked, with what the nearest
// ration misses.
//
// The window, mavrel-calc and the tests call sweepMilkYield; it copies what
// it needs and keeps nothing, so a window may run it on another thread.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "planning/leastcost.h"
#include "planning/problem.h"
#include "platform/result.h"

// The records name their slot limits `slots`, which Qt defines as a macro
// in the windows that include them.
#pragma push_macro("slots")
#undef slots

namespace mavrel::planning {

// Yields in kg of milk per day.
struct SweepRange {
    double from = 10;
    double to = 50;
    double step = 1;
    bool operator==(const SweepRange&) const = default;
};

inline constexpr int kSweepMaxPoints = 200;
// The highest yield a sweep goes to, as far as allowable milk searches.
inline constexpr double kSweepMilkMax = 100;

// The inputs of a sweep, as the window's boxes name them.
enum class SweepField { kFrom, kTo, kStep, kMilkPrice };
struct SweepFault {
    SweepField field = SweepField::kFrom;
    std::string message;  // names the box and the value
};

// The first fault of the inputs: a value that is not a number, a start below
// 0 or an end above kSweepMilkMax, a start not below the end, a step not
// above 0, more than kSweepMaxPoints yields, a milk price below 0 or above
// kMaxMilkPrice (engine/model.h). None when they can be swept.
std::optional<SweepFault> checkSweepInput(const SweepRange& range, std::optional<double> milkPrice);

// from, from + step, from + 2 step, ... up to `to`, and `to` itself when the
// steps pass it by, so that the range asked for is covered to its end.
// kBadInput with the fault's message when checkSweepInput finds one.
Result<std::vector<double>> sweepYields(const SweepRange& range);

enum class SweepStatus {
    kOptimal,     // a least-cost ration meets every limit
    kInfeasible,  // no ration meets the limits at this yield
    kFailed,      // the solver gave no answer (time-out, failure)
};

struct SweepPoint {
    double milk = 0;                // kg per day
    NutrientAmounts sufficiency{};  // % by Nutrient, the current ration unchanged

    SweepStatus status = SweepStatus::kFailed;
    // kOptimal only: the least-cost amounts by slot [1..20] (kg per day, full
    // precision) and their cost in yen per day.
    std::array<double, kSlotCount + 1> amounts{};
    double cost = 0;
    std::optional<double> costPerKgMilk;          // yen; none at 0 kg of milk
    std::optional<double> incomeOverFeedCost;     // yen per day: milk x price - cost; with a price only
    std::optional<double> marginalCostPerKgMilk;  // yen per kg since the yield before, both kOptimal

    // kInfeasible: the limits the nearest ration misses, or (when the checks
    // refused the problem at this yield) none and `message` says why.
    std::vector<Violation> misses;
    std::string message;  // kFailed, and kInfeasible refused by the checks
};

struct Sweep {
    std::vector<SweepPoint> points;
    std::optional<double> milkPrice;  // yen per kg
    double currentMilk = 0;           // the cow's own yield
    bool stopped = false;             // stopped on request before the last yield
};

struct SweepRequest {
    CowState cow;
    RationTable ration;
    RationLimits limits;
    SlotLimits slots{};
    GroupLimits groups;
    SweepRange range;
    std::optional<double> milkPrice;
};

// kBadInput for a bad range or milk price, a cow the calculation cannot use,
// or least-cost checks that refuse the problem whatever the yield (no
// candidate feed, a min above its max, ...), their messages joined by lines.
// When `stop` is given and becomes true (from another thread) the sweep ends
// after the yield in hand and returns the points so far, `stopped` set.
Result<Sweep> sweepMilkYield(const SweepRequest& request, const std::atomic<bool>* stop = nullptr);

// The request for the model's cow and ration under the least-cost limits of
// its settings and the given slot and group limits (every candidate free and
// no group, as the least-cost window starts, by default).
SweepRequest sweepRequestFor(const Model& m, const SweepRange& range, std::optional<double> milkPrice,
                             const SlotLimits& slots = {}, const GroupLimits& groups = {});

// "optimal", "infeasible", "failed": the status in mavrel-calc's JSON.
std::string_view sweepStatusKey(SweepStatus status);

// What the table shows for a yield without a least-cost ration: "解なし" or
// "計算できません".
std::string_view sweepStatusText(SweepStatus status);

// Why a yield has no least-cost ration, one line: the misses of the nearest
// ration ("TDN 0.06 kg 不足 (要求量の 99.6%)、DM 0.03 kg 超過") or the message.
std::string sweepPointNote(const SweepPoint& point);

}  // namespace mavrel::planning

#pragma pop_macro("slots")
