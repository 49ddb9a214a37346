/*
 * Finds the least-cost ration for a problem and explains its cost. The solve function checks the
 * problem, formulates it, and gives the formulation to build, which turns it into a solver
 * program. It then solves that program once. If the program is infeasible, nearest runs a
 * two-stage soft solve instead; if nearest's hard rows cannot hold either, hardConflict picks out
 * the conflicting rows. Every solve of one call draws on a single Deadline, and explainCost reads
 * shadow prices, entry prices and price ranges from the duals. The helper functions rebuild a
 * Model through rationWith and Recalculate, so violations, figures and costs match what the
 * balance shows, and LeastCostSeries reuses one LpSequence across calls so each solve can
 * warm-start from the last.
 */
#include "planning/leastcost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/allowable.h"
#include "planning/explain.h"
#include "planning/formulation.h"
#include "planning/lpsolver.h"
#include "planning/rounding.h"
#include "platform/numtext.h"

namespace mavrel::planning {

namespace {

// Stands in for a missing row bound, so each end of a row is always a number the solver receives.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One time budget shared by every solve of a call: each solve is given left(), the time still
// remaining, which never goes below 0.
class Deadline {
public:
    explicit Deadline(double seconds) : end_(std::chrono::steady_clock::now() + toDuration(seconds)) {}
    double left() const {
        return std::max(0.0, std::chrono::duration<double>(end_ - std::chrono::steady_clock::now()).count());
    }

private:
    // Clamps the budget to between 0 and 3600 seconds; a negative limit gives a deadline that has
    // already passed, so left() is 0 at once.
    static std::chrono::steady_clock::duration toDuration(double s) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(std::clamp(s, 0.0, 3600.0)));
    }
    std::chrono::steady_clock::time_point end_;
};

// The program handed to the solver, and where its parts sit.
struct Built {
    LpProblem lp;
    // Row of the program holding each formulation constraint, in constraint order; the integer
    // rows come after all of them.
    std::vector<int> constraintRow;  // by constraint
    // Per column of the program, the weight nearest uses as the cost of its first stage.
    std::vector<double> missWeight;  // by column; 0 for every column but a deviation
};

// Columns x, then (integer) use indicators, then (soft) deviations: one per
// end of each constraint, the miss below its min or above its max.
Built build(const Formulation& f, const std::vector<double>& lower, const std::vector<double>& upper, bool soft,
            bool integer) {
    Built b;
    LpProblem& lp = b.lp;
    const int n = f.columns();
    // The first n columns are x, with the bounds passed in, which may be copies tightened by the
    // caller. addColumn numbers the later columns in the order they are created: the deviations
    // row by row, then the indicators.
    lp.cost = f.cost;
    lp.colLower = lower;
    lp.colUpper = upper;
    lp.integer.assign(static_cast<std::size_t>(n), false);

    auto addColumn = [&lp](double cost, double lo, double up, bool isInteger) {
        lp.cost.push_back(cost);
        lp.colLower.push_back(lo);
        lp.colUpper.push_back(up);
        lp.integer.push_back(isInteger);
        return static_cast<int>(lp.cost.size()) - 1;
    };

    for (const Constraint& c : f.constraints) {
        LpProblem::Row row;
        // Every row lists all n columns, even those with a zero coefficient.
        for (int j = 0; j < n; ++j) row.terms.emplace_back(j, c.form.coef[static_cast<std::size_t>(j)]);
        // The form's constant moves into the bounds: with a constant of 2 and a lower limit of 10,
        // the row needs coef·x >= 8.
        row.lower = c.lower ? *c.lower - c.form.constant : -kInf;
        row.upper = c.upper ? *c.upper - c.form.constant : kInf;
        if (soft) {
            // Hard rows keep their bounds: a DM maximum only its upper end.
            const bool lowerSoft = c.lower && (!c.hard || c.hardUpperOnly);
            const bool upperSoft = c.upper && !c.hard;
            // The lower deviation adds to the row so a shortfall can be covered, and the upper
            // deviation subtracts so an excess can be covered. Both are nonnegative and cost 0
            // here.
            if (lowerSoft) row.terms.emplace_back(addColumn(0, 0, kInf, false), 1.0);
            if (upperSoft) row.terms.emplace_back(addColumn(0, 0, kInf, false), -1.0);
            // Resized after each row; when both ends are soft, the lower end's deviation is the
            // second-to-last column.
            b.missWeight.resize(lp.cost.size(), 0);
            if (lowerSoft) b.missWeight[b.missWeight.size() - (upperSoft ? 2 : 1)] = c.missWeight;
            if (upperSoft) b.missWeight.back() = c.missWeight;
        }
        b.constraintRow.push_back(static_cast<int>(lp.rows.size()));
        lp.rows.push_back(std::move(row));
    }

    if (integer) {
        // x_j <= M_j y_j and, with a minimum if used, x_j >= m_j y_j.
        LpProblem::Row count{{}, -kInf, f.maxUsedColumns ? static_cast<double>(*f.maxUsedColumns) : kInf};
        for (int j = 0; j < n; ++j) {
            const std::size_t jj = static_cast<std::size_t>(j);
            // A column with no minimum-if-used and no feed count limit gets no indicator and stays
            // continuous.
            if (!f.minIfUsed[jj] && !f.maxUsedColumns) continue;
            // Soft limits imply no bound: only the slot's own maximum holds.
            const double bigM = soft ? std::min(upper[jj], kUnboundedKg) : std::min(upper[jj], f.bigM[jj]);
            const int y = addColumn(0, 0, 1, true);
            // x_j - M·y_j <= 0: y = 0 forces x_j to 0, and y = 1 lets it rise to M.
            lp.rows.push_back({{{j, 1.0}, {y, -bigM}}, -kInf, 0});
            // x_j - m·y_j >= 0: once the feed is used, it takes at least its minimum-if-used.
            if (f.minIfUsed[jj]) lp.rows.push_back({{{j, 1.0}, {y, -*f.minIfUsed[jj]}}, 0, kInf});
            count.terms.emplace_back(y, 1.0);
        }
        if (f.maxUsedColumns) lp.rows.push_back(std::move(count));
    }
    // Gives every column, the indicators included, an entry in missWeight; all entries are 0 when
    // soft is false.
    b.missWeight.resize(lp.cost.size(), 0);
    return b;
}

// Maps a failed solver status to an error kind and message; every message says the amounts were
// not changed. kOutOfRange, kUnavailable and any other status become kSolverFailed.
Error solverError(LpStatus status, double timeLimit) {
    switch (status) {
        case LpStatus::kTimeOut:
            return {ErrorKind::kTimeOut, "計算が制限時間 (" + PlainDouble(timeLimit) +
                                             " 秒) 内に終わりませんでした。飼料数の制限などを見直してください。"
                                             "給与量は変えていません。"};
        case LpStatus::kUnbounded:
            return {ErrorKind::kUnbounded,
                    "費用がいくらでも下がります。価格が負の飼料がないか確かめてください。給与量は変えていません。"};
        case LpStatus::kInfeasible:
            return {ErrorKind::kInfeasible,
                    "飼料の制限 (固定・除外・上限・下限・使うなら最低・飼料数) を同時に満たす給与量がありません。"
                    "給与量は変えていません。"};
        case LpStatus::kOutOfRange:
            return {ErrorKind::kSolverFailed,
                    "制限・価格・給与量に計算で扱えない大きさの値があるため、最適化できませんでした。"
                    "給与量は変えていません。"};
        case LpStatus::kUnavailable:
            return {ErrorKind::kSolverFailed, lpSolverProblem() +
                                                  "最適化できませんでした。インストールし直してください。"
                                                  "給与量は変えていません。"};
        default:
            return {ErrorKind::kSolverFailed, "最適化の計算が答えを出せませんでした。給与量は変えていません。"};
    }
}

// Keeps only the x columns of a solver answer, dropping the deviations and indicators. An answer
// shorter than n is returned whole.
std::vector<double> head(const std::vector<double>& x, int n) {
    return {x.begin(), x.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(x.size()))};
}

// Shadow prices, entry prices and price ranges from a solved linear program.
void keepDuals(const Built& b, const LpSolution& r, Solution& s) {
    // rowDuals hold one dual per formulation constraint, read through constraintRow, so the
    // integer rows and nearest's bound row are left out. They stay empty when the solver returns
    // no row duals.
    s.rowDuals.clear();
    if (r.rowDual.empty()) return;
    for (int row : b.constraintRow) s.rowDuals.push_back(r.rowDual[static_cast<std::size_t>(row)]);
}

// Indexes r.rowDual directly, so it needs a solve that returned duals.
void explainCost(const Formulation& f, const Built& b, const LpSolution& r, const std::vector<double>& x, Solution& s) {
    keepDuals(b, r, s);
    for (std::size_t k = 0; k < f.constraints.size(); ++k) {
        const Constraint& c = f.constraints[k];
        const double dual = r.rowDual[static_cast<std::size_t>(b.constraintRow[k])];
        // A dual within 1e-9 of 0 means the limit does not bind, and a denominator guard has no
        // limit of its own; both are skipped.
        if (!(std::abs(dual) > 1e-9) || c.denominatorGuard) continue;
        LimitId id{c.kind, c.index, c.lower ? LimitSide::kMin : LimitSide::kMax, c.measure};
        if (c.lower && c.upper) {
            const double act = c.form.at(x);
            // For a row with both ends, the binding side is the end nearer to the row's value at
            // x. With a lower end of 95, an upper end of 110 and a value of 95.0, the side is
            // kMin.
            id.side = std::abs(act - *c.lower) <= std::abs(act - *c.upper) ? LimitSide::kMin : LimitSide::kMax;
        }
        // Converts the dual from per unit of the row to per unit of the limit, scaling ratio rows
        // by their denominator.
        s.shadowPrices.push_back({id, dual * f.unitScale(c, x)});
    }
    for (int j = 0; j < f.columns(); ++j) {
        const std::size_t jj = static_cast<std::size_t>(j);
        const int slot = f.slotOfColumn[jj];
        if (x[jj] <= kUsed) {
            // Columns forced to be positive, or held at 0 or below, cannot enter by price, so they
            // get no entry price.
            if (f.lower[jj] > 0 || !(f.upper[jj] > 0)) continue;
            // The price at which the column's reduced cost would reach 0. For example, a cost of
            // 50 with a reduced cost of 12 gives an entry price of 38.
            s.entryPrices.push_back({slot, f.cost[jj] - r.reducedCost[jj]});
        } else if (!r.costDecrease.empty()) {
            s.priceRanges.push_back({slot, f.cost[jj] - r.costDecrease[jj], f.cost[jj] + r.costIncrease[jj]});
        }
    }
}

// Index 0 stays 0. Every slot starts from its kept amount, and the slots with a column take their
// solved amount.
std::array<double, kSlotCount + 1> bySlot(const Problem& p, const Formulation& f, const std::vector<double>& x) {
    std::array<double, kSlotCount + 1> a{};
    for (int i = 1; i <= kSlotCount; ++i) a[static_cast<std::size_t>(i)] = p.keptAmount(i);
    for (int j = 0; j < f.columns(); ++j)
        a[static_cast<std::size_t>(f.slotOfColumn[static_cast<std::size_t>(j)])] = x[static_cast<std::size_t>(j)];
    return a;
}

// The nearest ration, in two solves: the least total miss first, then the
// least cost among the rations that miss no more than that. A single solve
// with a small weight on the cost would need a weight small enough never to
// trade a miss for a saving, which no fixed number guarantees for every
// price list.
// The hard rows (groups, the DM maximum) that cannot hold together with the
// feeds' own limits, as few as show it: each row whose removal leaves the
// rest still impossible is left out, one after another.
std::vector<LimitId> hardConflict(const Formulation& f, bool integer, const Deadline& deadline) {
    std::vector<std::size_t> hard;
    for (std::size_t k = 0; k < f.constraints.size(); ++k)
        if (f.constraints[k].hard) hard.push_back(k);
    // Checks feasibility only: costs are 0, the column bounds and integer extras are those of f,
    // and only the listed hard rows are kept. A row hard only at its upper end loses its lower
    // end. Any status other than kInfeasible, a timeout included, counts as feasible.
    const auto feasible = [&](const std::vector<std::size_t>& rows) {
        Formulation g;
        g.slotOfColumn = f.slotOfColumn;
        g.cost.assign(f.cost.size(), 0);
        g.lower = f.lower;
        g.upper = f.upper;
        g.minIfUsed = f.minIfUsed;
        g.bigM = f.bigM;
        g.maxUsedColumns = f.maxUsedColumns;
        for (std::size_t k : rows) {
            Constraint c = f.constraints[k];
            if (c.hardUpperOnly) c.lower.reset();
            g.constraints.push_back(std::move(c));
        }
        Built b = build(g, g.lower, g.upper, false, integer);
        b.lp.timeLimitSeconds = deadline.left();
        return solveLp(b.lp).status != LpStatus::kInfeasible;
    };
    // If all the hard rows hold together, the contradiction lies in the column limits alone, and
    // the list is empty.
    if (feasible(hard)) return {};
    // Walks backward through the rows, dropping each one whose removal leaves the rest infeasible.
    // For rows {A, B, C} where only A and C clash: {A, B} is feasible, so C stays; {A, C} is
    // infeasible, so B goes; {C} is feasible, so A stays. The result is {A, C}.
    for (std::size_t i = hard.size(); i-- > 0;) {
        std::vector<std::size_t> without = hard;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        if (!feasible(without)) hard = std::move(without);
    }
    std::vector<LimitId> out;
    for (std::size_t k : hard) {
        const Constraint& c = f.constraints[k];
        // A row with an upper end is reported as a max, which is the hard end of a DM maximum.
        out.push_back({c.kind, c.index, c.upper ? LimitSide::kMax : LimitSide::kMin, c.measure});
    }
    return out;
}

Error hardLimitsError(const Problem& p, const std::vector<LimitId>& conflict) {
    std::string names;
    // Each conflicting limit's text is appended after a separator; an empty conflict adds no
    // names.
    for (const LimitId& id : conflict) names += "、" + limitText(p, id);
    return {ErrorKind::kInfeasible, "飼料の制限 (固定・除外・上限・下限・使うなら最低・飼料数)" + names +
                                        " を同時に満たす給与量がありません。最も近い給与量でもこれらの制限は守るため、"
                                        "どれかを緩めてください。給与量は変えていません。"};
}

// The nearest ration, in two solves: the least total miss first, then the
// least cost among the rations that miss no more than that. A single solve
// with a small weight on the cost would need a weight small enough never to
// trade a miss for a saving, which no fixed number guarantees for every
// price list. The feeds' limits, the groups and the DM maximum hold.
Result<std::vector<double>> nearest(const Problem& p, const Formulation& f, bool integer, const Deadline& deadline,
                                    Solution& s) {
    Built b = build(f, f.lower, f.upper, true, integer);
    // The real costs are set aside for the second stage.
    const std::vector<double> costs = b.lp.cost;
    // The first stage minimizes only the weighted total miss.
    b.lp.cost = b.missWeight;
    b.lp.timeLimitSeconds = deadline.left();
    const LpSolution first = solveLp(b.lp);
    // In the soft program only the hard rows and the column limits can fail, so the conflict among
    // them is reported.
    if (first.status == LpStatus::kInfeasible) return hardLimitsError(p, hardConflict(f, integer, deadline));
    if (first.status != LpStatus::kOptimal) return solverError(first.status, p.timeLimitSeconds);

    // Caps the weighted miss at the first optimum plus a relative slack of 1e-7 and an absolute
    // slack of 1e-9, so solver tolerance cannot make the second stage infeasible. An optimum of
    // 2.5 gives a cap of 2.50000025 + 1e-9.
    LpProblem::Row bound{{}, -kInf, first.objective * (1 + 1e-7) + 1e-9};
    for (std::size_t j = 0; j < b.missWeight.size(); ++j)
        if (b.missWeight[j] > 0) bound.terms.emplace_back(static_cast<int>(j), b.missWeight[j]);
    b.lp.rows.push_back(std::move(bound));
    b.lp.cost = costs;
    // The deviation and indicator columns carry no cost in the second stage.
    for (std::size_t j = static_cast<std::size_t>(f.columns()); j < b.lp.cost.size(); ++j) b.lp.cost[j] = 0;
    b.lp.timeLimitSeconds = deadline.left();
    const LpSolution second = solveLp(b.lp);
    // A second-stage timeout is an error even though the first stage succeeded.
    if (second.status == LpStatus::kTimeOut) return solverError(second.status, p.timeLimitSeconds);
    // Should the second solve stumble on the tolerance, the first ration is
    // just as near, only perhaps dearer.
    const LpSolution& use = second.status == LpStatus::kOptimal ? second : first;
    // Only a continuous second stage gives duals; the bound row lies outside constraintRow, so it
    // is not among them.
    if (&use == &second && !integer) keepDuals(b, second, s);
    return head(use.x, f.columns());
}

}  // namespace

double rationCost(const Problem& p, const std::array<double, kSlotCount + 1>& amounts) {
    double cost = 0;
    for (int i = 1; i <= kSlotCount; ++i) {
        const double add = slotDailyCost(p.ration[i], amounts[static_cast<std::size_t>(i)]);
        // Slot costs that are not finite are left out of the sum.
        if (std::isfinite(add)) cost += add;
    }
    return cost;
}

std::array<double, kSlotCount + 1> currentAmounts(const Problem& p) {
    std::array<double, kSlotCount + 1> a{};
    for (int i = 1; i <= kSlotCount; ++i) a[static_cast<std::size_t>(i)] = p.ration[i].Amount;
    return a;
}

RationTable rationWith(const Problem& p, const std::array<double, kSlotCount + 1>& amounts) {
    RationTable r = p.ration;
    for (int i = 1; i <= kSlotCount; ++i) {
        // A worked-out amount is a double; a kept one stays what it was.
        const double a = amounts[static_cast<std::size_t>(i)];
        // An exact compare: an unchanged amount leaves its slot as it was, and a changed one also
        // clears the kAmountColumn bit of Single.
        if (r[i].Amount == a) continue;
        r[i].Amount = a;
        r[i].Single.reset(kAmountColumn);
    }
    return r;
}

std::vector<Violation> findViolations(const Problem& p, const std::array<double, kSlotCount + 1>& amounts) {
    Model m;
    m.cow = p.cow;
    m.ration = rationWith(p, amounts);
    Recalculate(m);
    // The tolerance is relative 1e-6 with an absolute floor of 1e-6: a target of 50000 allows
    // 0.05, and a target of 0.3 allows 1e-6.
    const auto tolerance = [](double target) { return 1e-6 * std::max(1.0, std::abs(target)); };
    std::vector<Violation> out;
    for (int n = nDM; n <= nP; ++n) {
        const LimitRange r = nutrientLimit(p.limits, n);
        const double req = m.balance.at(n, kRequirement);
        const double supply = m.balance.at(n, kSupply);
        const double percent = m.balance.at(n, kSufficiency);
        if (r.min) {
            // Nutrient limits are percentages of the requirement: a minimum of 95 with a
            // requirement of 20 gives a target of 19.
            const double target = *r.min / 100 * req;
            if (supply < target - tolerance(target))
                out.push_back({{LimitKind::kNutrient, n, LimitSide::kMin}, target - supply, percent, supply});
        }
        if (r.max) {
            const double target = *r.max / 100 * req;
            if (supply > target + tolerance(target))
                out.push_back({{LimitKind::kNutrient, n, LimitSide::kMax}, supply - target, percent, supply});
        }
    }
    const RationSums sums = rationSums(m.ration);
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const LimitRange range = ratioLimit(p.limits, r);
        const double figure =
            summaryFraction(kRatioFigure[static_cast<std::size_t>(r)], sums.sums, sums.basalDM, p.cow.BW).value();
        if (range.min && figure < *range.min - tolerance(*range.min))
            out.push_back({{LimitKind::kRatio, r, LimitSide::kMin}, *range.min - figure, std::nullopt, figure});
        if (range.max && figure > *range.max + tolerance(*range.max))
            out.push_back({{LimitKind::kRatio, r, LimitSide::kMax}, figure - *range.max, std::nullopt, figure});
    }
    for (std::size_t g = 0; g < p.groups.size(); ++g) {
        const GroupLimit& group = p.groups[g];
        double fresh = 0, dm = 0;
        for (int slot : group.slots) {
            // Slots outside 1..kSlotCount and unusable slots add nothing to a group.
            if (slot < 1 || slot > kSlotCount || !slotUsable(m.ration[slot])) continue;
            fresh += m.ration[slot].Amount;
            dm += feedSupply(m.ration[slot].Values, m.ration[slot].Amount)[kDM];
        }
        const double total = sums.sums[kDM];
        for (GroupMeasure measure : kGroupMeasures) {
            const LimitRange range = groupRange(group, measure);
            // The percentage of DM is the group's DM over the ration's DM: 6 kg of 20 gives 30. It
            // is 0 while no DM is fed.
            const double value = measure == GroupMeasure::kFresh ? fresh
                                 : measure == GroupMeasure::kDM  ? dm
                                 : total > 0                     ? 100 * dm / total
                                                                 : 0;
            const int index = static_cast<int>(g);
            if (range.min && value < *range.min - tolerance(*range.min))
                out.push_back(
                    {{LimitKind::kGroup, index, LimitSide::kMin, measure}, *range.min - value, std::nullopt, value});
            if (range.max && value > *range.max + tolerance(*range.max))
                out.push_back(
                    {{LimitKind::kGroup, index, LimitSide::kMax, measure}, value - *range.max, std::nullopt, value});
        }
    }
    return out;
}

RationFigures rationFigures(const Problem& p, const std::array<double, kSlotCount + 1>& amounts) {
    Model m;
    m.cow = p.cow;
    m.ration = rationWith(p, amounts);
    Recalculate(m);
    RationFigures out;
    for (int n = nDM; n <= nP; ++n) {
        const auto k = static_cast<std::size_t>(n);
        out.requirement[k] = m.balance.at(n, kRequirement);
        out.supply[k] = m.balance.at(n, kSupply);
        out.sufficiency[k] = m.balance.at(n, kSufficiency);
    }
    const RationSums sums = rationSums(m.ration);
    for (int r = 0; r < kRatioLimitCount; ++r)
        out.ratios[static_cast<std::size_t>(r)] =
            summaryFraction(kRatioFigure[static_cast<std::size_t>(r)], sums.sums, sums.basalDM, p.cow.BW).value();
    out.cost = rationCost(p, amounts);
    if (sums.sums[kDM] > 0) out.costPerKgDM = out.cost / sums.sums[kDM];
    return out;
}

CostFigures costFigures(const Problem& p, const Solution& s) {
    const auto dryMatter = [&p](const std::array<double, kSlotCount + 1>& amounts) {
        Model m;
        m.cow = p.cow;
        m.ration = rationWith(p, amounts);
        Recalculate(m);
        return m.balance.at(nDM, kSupply);
    };
    CostFigures c;
    const auto before = currentAmounts(p);
    c.before = rationCost(p, before);
    c.after = s.appliedCost;
    // Compares the two costs as they are shown: 1234.56 becomes 1234.6 and 1200.04 becomes 1200.0,
    // so the change is 34.6.
    c.change = RoundHalfAway(c.after, 1) - RoundHalfAway(c.before, 1);
    if (const double dm = dryMatter(before); dm > 0) c.perKgDMBefore = c.before / dm;
    if (const double dm = dryMatter(s.applied); dm > 0) c.perKgDMAfter = c.after / dm;
    return c;
}

std::optional<AllowableMilk> allowableOf(const Problem& p, const std::array<double, kSlotCount + 1>& amounts) {
    Model m;
    m.cow = p.cow;
    m.ration = rationWith(p, amounts);
    Recalculate(m);
    Result<AllowableMilk> a = allowableMilk(m);
    // Any error from allowableMilk becomes "none".
    if (!a) return std::nullopt;
    return std::move(*a);
}

std::vector<FeedEntryPrice> feedListEntryPrices(const Problem& p, const Solution& s, const FeedTable& feeds,
                                                RationPart side) {
    std::vector<FeedEntryPrice> out;
    if (s.rowDuals.empty()) return out;
    const Formulation f = formulate(p);
    // Duals from a formulation of another shape cannot be matched row by row, so nothing is
    // returned.
    if (f.constraints.size() != s.rowDuals.size()) return out;
    for (int k = 1; k <= kFeedCount; ++k) {
        const FeedRecord& feed = feeds[k];
        // Skips unused list entries, feeds without positive DM, and names already in the ration.
        if (!feed.used() || !(feed.Values[kDM] > 0) || nameInRation(p.ration, feed.Name)) continue;
        const std::string name = TrimTrailingBlanks(feed.Name);
        RationSlot probe;
        probe.Values = feed.Values;
        if (!slotUsable(probe)) continue;
        // Slot 0 puts the probe in no group, and feedSupply(..., 1) gives what one kg supplies.
        const ColumnParts parts = columnParts(p, feedSupply(feed.Values, 1), side, 0);
        double entry = 0;
        for (std::size_t r = 0; r < f.constraints.size(); ++r)
            entry += s.rowDuals[r] * rowCoefficient(f.constraints[r], parts);
        out.push_back({k, name, feed.Values[kPrice], entry});
    }
    // Ordered by entry price minus price, largest first; stable_sort keeps feed-list order on
    // ties.
    std::stable_sort(out.begin(), out.end(), [](const FeedEntryPrice& a, const FeedEntryPrice& b) {
        return a.entryPricePerKg - a.pricePerKg > b.entryPricePerKg - b.pricePerKg;
    });
    return out;
}

std::vector<int> unusedCandidates(const Problem& p, const Solution& s) {
    std::vector<int> out;
    for (int i = 1; i <= kSlotCount; ++i)
        if (p.isVariable(i) && s.applied[static_cast<std::size_t>(i)] == 0) out.push_back(i);
    return out;
}

namespace {

// What a solve does beyond the least cost itself, and the solver state it
// may start from.
struct Stages {
    bool explain = true;
    bool round = true;
    // With no sequence, the first solve starts fresh.
    LpSequence* sequence = nullptr;
};

Result<Solution> solve(const Problem& p, const Stages& stages) {
    std::vector<Finding> findings = checkProblem(p);
    // Every error finding is joined, one per line, into a single kBadInput message.
    if (hasErrors(findings)) {
        std::string message;
        for (const Finding& f : findings) {
            if (f.severity != Severity::kError) continue;
            if (!message.empty()) message += '\n';
            message += f.message;
        }
        return Error{ErrorKind::kBadInput, message};
    }

    // The time limit counts from here, after the checks.
    const Deadline deadline(p.timeLimitSeconds);
    const Formulation f = formulate(p);
    const bool integer = f.isInteger();
    Solution s;
    s.warnings = std::move(findings);

    Built hard = build(f, f.lower, f.upper, false, integer);
    // Ranging is asked for only where explainCost will read it: on a continuous problem with
    // explanation on.
    hard.lp.ranging = !integer && stages.explain;
    hard.lp.timeLimitSeconds = deadline.left();
    // Only this first solve uses the sequence's warm start.
    const LpSolution first = stages.sequence ? stages.sequence->solve(hard.lp) : solveLp(hard.lp);

    std::vector<double> x;
    std::vector<double> lower = f.lower, upper = f.upper;
    if (first.status == LpStatus::kOptimal) {
        x = head(first.x, f.columns());
        if (!integer) {
            if (stages.explain) explainCost(f, hard, first, x, s);
        } else {
            // The figures of the linear problem with the chosen feeds fixed:
            // a fed feed keeps at least its minimum if used, the others 0.
            for (int j = 0; j < f.columns(); ++j) {
                const std::size_t jj = static_cast<std::size_t>(j);
                // A fed feed keeps at least its minimum if used, and an unfed one is held at 0.
                // For example, x = 3 with a minimum of 2 and a lower bound of 0 raises the lower
                // bound to 2.
                if (x[jj] > kUsed)
                    lower[jj] = std::max(lower[jj], f.minIfUsed[jj].value_or(0));
                else
                    upper[jj] = 0;
            }
            Built fixed = build(f, lower, upper, false, false);
            fixed.lp.ranging = stages.explain;
            fixed.lp.timeLimitSeconds = deadline.left();
            const LpSolution linear = solveLp(fixed.lp);
            // If this re-solve fails, the whole call fails, even though the integer solve
            // succeeded.
            if (linear.status != LpStatus::kOptimal) return solverError(linear.status, p.timeLimitSeconds);
            x = head(linear.x, f.columns());
            if (stages.explain) {
                explainCost(f, fixed, linear, x, s);
                s.sensitivityWithChoiceFixed = true;
            }
        }
    } else if (first.status == LpStatus::kInfeasible) {
        Result<std::vector<double>> near = nearest(p, f, integer, deadline, s);
        if (!near) return near.error();
        x = std::move(*near);
        s.outcome = Outcome::kNearest;
        // What the nearest ration carries, when the cow can be worked out.
    } else {
        return solverError(first.status, p.timeLimitSeconds);
    }

    // The solver's answer lies within its tolerance of the bounds.
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::clamp(x[j], lower[j], std::max(lower[j], upper[j]));
    s.amounts = bySlot(p, f, x);
    s.cost = rationCost(p, s.amounts);
    s.violations = findViolations(p, s.amounts);
    if (s.outcome == Outcome::kNearest && stages.explain) s.allowable = allowableOf(p, s.amounts);
    if (stages.round) {
        // roundToGrid is told whether every limit was met and how much time is left.
        s.applied = bySlot(p, f, roundToGrid(f, x, lower, upper, s.outcome == Outcome::kOptimal, deadline.left()));
        s.appliedCost = rationCost(p, s.applied);
        s.appliedViolations = findViolations(p, s.applied);
    } else {
        s.applied = s.amounts;
        s.appliedCost = s.cost;
        s.appliedViolations = s.violations;
    }
    return s;
}

}  // namespace

// Default Stages: explanation and rounding on, with no warm start.
Result<Solution> solveLeastCost(const Problem& p) { return solve(p, {}); }

// The destructor is defaulted here, where LpSequence is complete, as unique_ptr requires.
LeastCostSeries::LeastCostSeries() : sequence_(std::make_unique<LpSequence>()) {}
LeastCostSeries::~LeastCostSeries() = default;

Result<Solution> LeastCostSeries::solve(const Problem& p) {
    // Without rounding, applied holds the amounts unrounded, and without explanation no prices or
    // duals are filled in.
    return planning::solve(p, {.explain = false, .round = false, .sequence = sequence_.get()});
}

int LeastCostSeries::warmStarts() const { return sequence_->warmStarts(); }

}  // namespace mavrel::planning
