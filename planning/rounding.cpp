#include "planning/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "planning/lpsolver.h"

namespace mavrel::planning {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounding a nearest ration: a miss of a limit it holds (a group, the DM
// maximum) outweighs any other, so that no grid step trades one for the
// others. An optimum meets them all, and rounding weighs every miss alike.
constexpr double kHardWeight = 1e6;

// Total weighted miss of the constraints at the given activities; holdHard
// weighs the misses of hard limits by kHardWeight.
double totalMiss(const Formulation& f, const std::vector<double>& act, bool holdHard = false) {
    double miss = 0;
    for (std::size_t k = 0; k < f.constraints.size(); ++k) {
        const Constraint& c = f.constraints[k];
        double low = 0, up = 0;
        if (c.lower && act[k] < *c.lower) low = *c.lower - act[k];
        if (c.upper && act[k] > *c.upper) up = act[k] - *c.upper;
        // Below the solver's tolerance a miss is rounding of the sums.
        const double scale = 1e-9 * (1 + std::abs(c.lower.value_or(0)) + std::abs(c.upper.value_or(0)));
        if (low + up <= scale) continue;
        const double lowWeight = holdHard && c.hard && !c.hardUpperOnly ? kHardWeight : 1;
        const double upWeight = holdHard && c.hard ? kHardWeight : 1;
        miss += c.missWeight * (lowWeight * low + upWeight * up);
    }
    return miss;
}

// Where the rounded amounts may lie: fed columns between their bounds rounded
// inwards to the grid, unfed columns at 0, so that rounding keeps the choice
// of feeds (and with it the integer extras).
struct GridBox {
    std::vector<double> lo, up;
    std::vector<bool> used;

    // everyColumn: every column may be fed, not only those x feeds.
    GridBox(const Formulation& f, const std::vector<double>& x, const std::vector<double>& lower,
            const std::vector<double>& upper, bool everyColumn = false) {
        for (std::size_t j = 0; j < x.size(); ++j) {
            const bool fed = everyColumn || x[j] > kUsed || lower[j] > 0;
            used.push_back(fed);
            if (!fed) {
                lo.push_back(0);
                up.push_back(0);
                continue;
            }
            const double l = std::max(lower[j], f.minIfUsed[j].value_or(0));
            const double lg = std::ceil(l / kGrid - 1e-9) * kGrid;
            const double ug = std::isfinite(upper[j]) ? std::floor(upper[j] / kGrid + 1e-9) * kGrid : kInf;
            // No grid point within the slot's own bounds: the amount stays.
            const double stay = std::clamp(x[j], lower[j], std::max(lower[j], upper[j]));
            lo.push_back(lg <= ug ? lg : stay);
            up.push_back(lg <= ug ? ug : stay);
        }
    }

    std::vector<double> snap(const std::vector<double>& x) const {
        std::vector<double> out(x.size());
        for (std::size_t j = 0; j < x.size(); ++j)
            out[j] = lo[j] == up[j] ? lo[j] : std::clamp(std::round(x[j] / kGrid) * kGrid, lo[j], up[j]);
        return out;
    }
};

std::vector<double> activities(const Formulation& f, const std::vector<double>& x) {
    std::vector<double> act(f.constraints.size());
    for (std::size_t k = 0; k < act.size(); ++k) act[k] = f.constraints[k].form.at(x);
    return act;
}

// The cheapest amounts within lo..up whose rows keep a margin of what
// rounding can move them: half a grid step on every column in `rounded`.
// Empty when no such amounts exist (a limit too narrow for the grid).
std::vector<double> withRoundingMargin(const Formulation& f, const std::vector<double>& lo,
                                       const std::vector<double>& up, const std::vector<bool>& rounded,
                                       double seconds) {
    LpProblem lp;
    lp.cost = f.cost;
    lp.colLower = lo;
    lp.colUpper = up;
    lp.integer.assign(lo.size(), false);
    lp.timeLimitSeconds = seconds;
    for (const Constraint& c : f.constraints) {
        double margin = 0;
        LpProblem::Row row;
        for (std::size_t j = 0; j < lo.size(); ++j) {
            if (rounded[j]) margin += kGrid / 2 * std::abs(c.form.coef[j]);
            row.terms.emplace_back(static_cast<int>(j), c.form.coef[j]);
        }
        row.lower = c.lower ? *c.lower - c.form.constant + margin : -kInf;
        row.upper = c.upper ? *c.upper - c.form.constant - margin : kInf;
        if (row.lower > row.upper) return {};
        lp.rows.push_back(std::move(row));
    }
    const LpSolution r = solveLp(lp);
    if (r.status != LpStatus::kOptimal) return {};
    return r.x;
}

// Moves single columns by single grid steps, each time the step that lowers
// the miss most (the cheaper of equals), until no step lowers it.
std::vector<double> repair(const Formulation& f, const GridBox& box, std::vector<double> out, bool holdHard) {
    std::vector<double> act = activities(f, out);
    double miss = totalMiss(f, act, holdHard);
    for (int step = 0; step < 1000 && miss > 0; ++step) {
        int bestColumn = -1;
        double bestDelta = 0, bestMiss = miss, bestCost = kInf;
        for (std::size_t j = 0; j < out.size(); ++j) {
            if (box.lo[j] == box.up[j]) continue;
            for (double delta : {kGrid, -kGrid}) {
                const double v = out[j] + delta;
                if (v < box.lo[j] - 1e-12 || v > box.up[j] + 1e-12) continue;
                std::vector<double> moved = act;
                for (std::size_t k = 0; k < act.size(); ++k) moved[k] += f.constraints[k].form.coef[j] * delta;
                const double m = totalMiss(f, moved, holdHard);
                const double cost = f.cost[j] * delta;
                if (m < bestMiss - 1e-15 || (bestColumn >= 0 && m == bestMiss && cost < bestCost)) {
                    bestColumn = static_cast<int>(j);
                    bestDelta = delta;
                    bestMiss = m;
                    bestCost = cost;
                }
            }
        }
        if (bestColumn < 0) break;
        const std::size_t j = static_cast<std::size_t>(bestColumn);
        out[j] = std::round((out[j] + bestDelta) / kGrid) * kGrid;
        act = activities(f, out);
        miss = totalMiss(f, act, holdHard);
    }
    return out;
}

// Lowers the cost of amounts that meet every limit by moves of one or two
// columns by one grid step each, as long as every limit stays met: what the
// rounding margin gave away is mostly won back.
std::vector<double> cheapen(const Formulation& f, const GridBox& box, std::vector<double> out) {
    std::vector<std::size_t> movable;
    for (std::size_t j = 0; j < out.size(); ++j)
        if (box.lo[j] != box.up[j]) movable.push_back(j);
    std::vector<double> act = activities(f, out);
    const auto fits = [&box](std::size_t j, double v) { return v >= box.lo[j] - 1e-12 && v <= box.up[j] + 1e-12; };
    for (int step = 0; step < 1000; ++step) {
        double bestSaving = 1e-9;
        std::size_t bestA = 0, bestB = 0;
        double bestDa = 0, bestDb = 0;
        for (std::size_t a : movable) {
            for (double da : {kGrid, -kGrid}) {
                if (!fits(a, out[a] + da)) continue;
                for (std::size_t b : movable) {
                    for (double db : {0.0, kGrid, -kGrid}) {
                        if (db == 0 ? b != a : b == a) continue;  // one column, or two
                        if (db != 0 && !fits(b, out[b] + db)) continue;
                        const double saving = -(f.cost[a] * da + f.cost[b] * db);
                        if (saving <= bestSaving) continue;
                        std::vector<double> moved = act;
                        for (std::size_t k = 0; k < act.size(); ++k)
                            moved[k] += f.constraints[k].form.coef[a] * da + f.constraints[k].form.coef[b] * db;
                        if (totalMiss(f, moved) > 0) continue;
                        bestSaving = saving;
                        bestA = a, bestB = b, bestDa = da, bestDb = db;
                    }
                }
            }
        }
        if (bestDa == 0) break;
        out[bestA] = std::round((out[bestA] + bestDa) / kGrid) * kGrid;
        out[bestB] = std::round((out[bestB] + bestDb) / kGrid) * kGrid;
        act = activities(f, out);
    }
    return out;
}

// The cheapest grid point near x that meets every limit: each fed column
// tries the grid points within `radius` steps around x. A depth-first search
// over the columns that drops a branch as soon as some row can no longer be
// met, or the branch can no longer be cheaper than the best point found.
// Empty when no point meets every limit or there would be too many to try.
std::vector<double> cheapestNearby(const Formulation& f, const GridBox& box, const std::vector<double>& x, int radius) {
    constexpr double kMaxPoints = 1 << 20;
    const std::size_t rows = f.constraints.size();
    std::vector<std::size_t> cols;
    std::vector<std::vector<double>> values;
    std::vector<double> base(rows), point(x.size());
    for (std::size_t k = 0; k < rows; ++k) base[k] = f.constraints[k].form.constant;
    double points = 1;
    for (std::size_t j = 0; j < x.size(); ++j) {
        if (box.lo[j] == box.up[j]) {
            point[j] = box.lo[j];
            for (std::size_t k = 0; k < rows; ++k) base[k] += f.constraints[k].form.coef[j] * box.lo[j];
            continue;
        }
        std::vector<double> v;
        const double below = std::floor(x[j] / kGrid + 1e-9);
        for (double step = below - (radius - 1); step <= below + radius; ++step) {
            const double value = step * kGrid;
            if (value >= box.lo[j] - 1e-12 && value <= box.up[j] + 1e-12)
                v.push_back(std::clamp(value, box.lo[j], box.up[j]));
        }
        if (v.empty()) return {};
        points *= static_cast<double>(v.size());
        cols.push_back(j);
        values.push_back(std::move(v));
    }
    if (points > kMaxPoints) return {};

    // What the columns from level d on can still add to each row, and cost.
    const std::size_t depth = cols.size();
    std::vector<std::vector<double>> restLow(depth + 1, std::vector<double>(rows)),
        restHigh(depth + 1, std::vector<double>(rows));
    std::vector<double> restCost(depth + 1);
    for (std::size_t d = depth; d-- > 0;) {
        const std::size_t j = cols[d];
        double cheapest = kInf;
        for (double v : values[d]) cheapest = std::min(cheapest, f.cost[j] * v);
        restCost[d] = restCost[d + 1] + cheapest;
        for (std::size_t k = 0; k < rows; ++k) {
            double lo = kInf, hi = -kInf;
            for (double v : values[d]) {
                lo = std::min(lo, f.constraints[k].form.coef[j] * v);
                hi = std::max(hi, f.constraints[k].form.coef[j] * v);
            }
            restLow[d][k] = restLow[d + 1][k] + lo;
            restHigh[d][k] = restHigh[d + 1][k] + hi;
        }
    }

    std::vector<double> best, act = base;
    double bestCost = kInf;
    const auto hopeless = [&](std::size_t d) {
        for (std::size_t k = 0; k < rows; ++k) {
            const Constraint& c = f.constraints[k];
            const double slack = 1e-9 * (1 + std::abs(c.lower.value_or(0)) + std::abs(c.upper.value_or(0)));
            if (c.lower && act[k] + restHigh[d][k] < *c.lower - slack) return true;
            if (c.upper && act[k] + restLow[d][k] > *c.upper + slack) return true;
        }
        return false;
    };
    const auto visit = [&](const auto& self, std::size_t d, double cost) -> void {
        if (cost + restCost[d] >= bestCost || hopeless(d)) return;
        if (d == depth) {
            if (totalMiss(f, act) == 0) {
                bestCost = cost;
                best = point;
            }
            return;
        }
        const std::size_t j = cols[d];
        for (double v : values[d]) {
            point[j] = v;
            for (std::size_t k = 0; k < rows; ++k) act[k] += f.constraints[k].form.coef[j] * v;
            self(self, d + 1, cost + f.cost[j] * v);
            for (std::size_t k = 0; k < rows; ++k) act[k] -= f.constraints[k].form.coef[j] * v;
        }
    };
    visit(visit, 0, 0.0);
    return best;
}

}  // namespace

std::vector<double> roundToGrid(const Formulation& f, const std::vector<double>& x, const std::vector<double>& lower,
                                const std::vector<double>& upper, bool limitsMet, double seconds) {
    const GridBox box(f, x, lower, upper);
    std::vector<double> out = box.snap(x);
    if (totalMiss(f, activities(f, out)) == 0) return out;
    if (limitsMet) {
        std::vector<double> found;
        for (int radius = 1; radius <= 4 && found.empty(); ++radius) found = cheapestNearby(f, box, x, radius);
        if (found.empty()) {
            const std::vector<double> inner = withRoundingMargin(f, box.lo, box.up, box.used, seconds);
            if (!inner.empty()) found = box.snap(inner);
        }
        if (!found.empty()) out = std::move(found);
    }
    out = repair(f, box, std::move(out), !limitsMet);
    if (limitsMet && totalMiss(f, activities(f, out)) == 0) out = cheapen(f, box, std::move(out));
    return out;
}

}  // namespace mavrel::planning
