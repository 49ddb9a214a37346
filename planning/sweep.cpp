/*
 * Solves the least-cost ration at each milk yield in a range and adds cost figures. sweepMilkYield
 * checks the range and milk price, lists the yields, and builds the base problem once. If the
 * checks refuse the same things at the first and last yield, the whole sweep is refused. Otherwise
 * each yield is solved in turn with one LeastCostSeries. A Model copy is recalculated at the same
 * yield to give the sufficiency figures. A stop flag ends the loop early, and an error that holds
 * at every yield ends the whole sweep. The remaining functions turn statuses and points into
 * output keys and text.
 */
#include "planning/sweep.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "planning/checks.h"
#include "planning/explain.h"
#include "platform/numtext.h"

namespace mavrel::planning {

namespace {

// Yields are sums of steps: 0.1 + 0.2 must show as 0.3.
double cleanYield(double v) { return std::round(v * 1e9) / 1e9; }

std::string kg(double v) { return messageNumber(v) + " kg"; }

// Whole steps from the start that stay within the end.
double wholeSteps(const SweepRange& r) { return std::floor((r.to - r.from) / r.step + 1e-9); }

// The end is a yield of its own when the steps pass it by.
bool endOffTheSteps(const SweepRange& r, double steps) { return r.to - (r.from + steps * r.step) > 1e-9; }

// A copy of the cow with only the yield changed.
CowState cowAt(const CowState& cow, double milk) {
    CowState c = cow;
    c.Milk = milk;
    return c;
}

// The checks' errors for the cow at one yield.
std::set<std::string> refusals(const Problem& p) {
    // A std::set gives sorted, de-duplicated messages, as set_intersection below needs.
    std::set<std::string> out;
    for (const Finding& f : checkProblem(p))
        if (f.severity == Severity::kError) out.insert(f.message);
    return out;
}

// Refusals that hold at every yield. Every requirement grows with the yield,
// so what the checks refuse at both ends of the range they refuse in between.
std::vector<std::string> refusedEverywhere(const Problem& base, const CowState& cow, double first, double last) {
    const std::set<std::string> a = refusals(problemForCow(base, cowAt(cow, first)));
    const std::set<std::string> b = refusals(problemForCow(base, cowAt(cow, last)));
    std::vector<std::string> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// `current` is changed in place at each yield. `fatal` is set only for errors that end the whole
// sweep, and the returned point is then left at its defaults.
SweepPoint solvePoint(LeastCostSeries& series, const Problem& p, Model& current, double milk,
                      std::optional<Error>& fatal) {
    SweepPoint point;
    point.milk = milk;
    current.cow.Milk = milk;
    // The balance must be recalculated after the yield changes, or the sufficiency figures would
    // belong to the yield before.
    Recalculate(current);
    for (int n = nDM; n <= nP; ++n)
        point.sufficiency[static_cast<std::size_t>(n)] = current.balance.at(n, kSufficiency);

    // The solve uses p, the problem for this yield; `current` only supplies the sufficiency
    // figures.
    const Result<Solution> r = series.solve(p);
    if (r) {
        if (r->outcome == Outcome::kOptimal) {
            point.status = SweepStatus::kOptimal;
            point.amounts = r->amounts;
            point.cost = r->cost;
        } else {
            point.status = SweepStatus::kInfeasible;
            point.misses = r->violations;
        }
        return point;
    }
    switch (r.kind()) {
        case ErrorKind::kBadInput:  // the checks refuse this yield: a limit it cannot meet
            point.status = SweepStatus::kInfeasible;
            point.message = r.message();
            break;
        case ErrorKind::kInfeasible:  // the feed limits alone, and
        case ErrorKind::kUnbounded:   // a negative price, hold at every yield
            fatal = r.error();
            break;
        default:
            point.status = SweepStatus::kFailed;
            point.message = r.message();
            break;
    }
    return point;
}

// The figures that follow from the costs: per kg of milk, income over feed
// cost, and the marginal cost from the yield before.
void addCostFigures(Sweep& sweep) {
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        SweepPoint& p = sweep.points[i];
        if (p.status != SweepStatus::kOptimal) continue;
        // A yield of 0 gets no cost per kg of milk, which avoids a division by zero.
        if (p.milk > 0) p.costPerKgMilk = p.cost / p.milk;
        if (sweep.milkPrice) p.incomeOverFeedCost = p.milk * *sweep.milkPrice - p.cost;
        if (i == 0) continue;
        const SweepPoint& before = sweep.points[i - 1];
        // The marginal cost needs an optimal point before it at a lower yield. For 20 kg at 500
        // and 22 kg at 560, it is 60 / 2 = 30 per kg.
        if (before.status == SweepStatus::kOptimal && p.milk > before.milk)
            p.marginalCostPerKgMilk = (p.cost - before.cost) / (p.milk - before.milk);
    }
}

}  // namespace

// Only the first fault is returned, with the field it belongs to. Checks for non-finite values
// come first, so the later comparisons see numbers.
std::optional<SweepFault> checkSweepInput(const SweepRange& r, std::optional<double> milkPrice) {
    const auto fault = [](SweepField field, std::string message) {
        return std::optional<SweepFault>(SweepFault{field, std::move(message)});
    };
    if (!std::isfinite(r.from)) return fault(SweepField::kFrom, "開始乳量が数ではありません。");
    if (!std::isfinite(r.to)) return fault(SweepField::kTo, "終了乳量が数ではありません。");
    if (!std::isfinite(r.step)) return fault(SweepField::kStep, "刻みが数ではありません。");
    if (r.from < 0) return fault(SweepField::kFrom, "開始乳量 " + kg(r.from) + " が負です。0 kg 以上にしてください。");
    if (r.to > kSweepMilkMax)
        return fault(SweepField::kTo,
                     "終了乳量 " + kg(r.to) + " が大きすぎます。" + kg(kSweepMilkMax) + " 以下にしてください。");
    // The negated test also refuses from equal to `to`.
    if (!(r.from < r.to))
        return fault(SweepField::kTo, "終了乳量 " + kg(r.to) + " が開始乳量 " + kg(r.from) +
                                          " より大きくありません。開始乳量より大きくしてください。");
    // The negated test also refuses a step that is NaN.
    if (!(r.step > 0))
        return fault(SweepField::kStep, "刻み " + kg(r.step) + " が 0 以下です。0 kg より大きくしてください。");
    // Counted before any yield is made: a tiny step would make millions.
    const double steps = wholeSteps(r);
    // For 20 to 30 by 3, this gives 3 + 1 + 1 = 5 yields, the end being a yield of its own.
    const double points = steps + 1 + (endOffTheSteps(r, steps) ? 1 : 0);
    if (points > kSweepMaxPoints)
        return fault(SweepField::kStep, "刻み " + kg(r.step) + " では乳量が " + std::to_string(kSweepMaxPoints) +
                                            " 点を超えます。刻みを大きくするか、範囲を狭めてください。");
    if (milkPrice && !std::isfinite(*milkPrice)) return fault(SweepField::kMilkPrice, "乳価が数ではありません。");
    if (milkPrice && *milkPrice < 0)
        return fault(SweepField::kMilkPrice,
                     "乳価 " + messageNumber(*milkPrice) + " 円/kg が負です。0 以上にしてください。");
    if (milkPrice && *milkPrice > kMaxMilkPrice)
        return fault(SweepField::kMilkPrice, "乳価 " + messageNumber(*milkPrice) + " 円/kg が大きすぎます。" +
                                                 messageNumber(kMaxMilkPrice) + " 円/kg 以下にしてください。");
    return std::nullopt;
}

// The range is checked again without a price, so this works when called alone.
Result<std::vector<double>> sweepYields(const SweepRange& r) {
    if (const auto fault = checkSweepInput(r, std::nullopt)) return Error{ErrorKind::kBadInput, fault->message};
    const double steps = wholeSteps(r);
    std::vector<double> yields;
    for (int i = 0; i <= static_cast<int>(steps); ++i)
        yields.push_back(std::min(cleanYield(r.from + i * r.step), r.to));
    if (endOffTheSteps(r, steps)) yields.push_back(r.to);
    return yields;
}

Result<Sweep> sweepMilkYield(const SweepRequest& request, const std::atomic<bool>* stop) {
    if (const auto fault = checkSweepInput(request.range, request.milkPrice))
        return Error{ErrorKind::kBadInput, fault->message};
    const Result<std::vector<double>> yields = sweepYields(request.range);
    if (!yields) return yields.error();
    // Only the cow at the first yield is tested.
    if (!cowIsUsable(cowAt(request.cow, yields->front())))
        return Error{ErrorKind::kBadInput, "牛の体重が 0 以下か、牛の値が数でないため、乳量を変えて計算できません。"};

    Model current;
    current.cow = request.cow;
    current.ration = request.ration;
    const Problem base = makeProblem(current, request.limits, request.slots, request.groups);
    // Refusals that hold at both ends are joined one per line into a single error.
    if (const auto refused = refusedEverywhere(base, request.cow, yields->front(), yields->back()); !refused.empty()) {
        std::string message;
        for (const std::string& line : refused) message += (message.empty() ? "" : "\n") + line;
        return Error{ErrorKind::kBadInput, message};
    }

    Sweep sweep;
    sweep.milkPrice = request.milkPrice;
    sweep.currentMilk = request.cow.Milk;
    LeastCostSeries series;
    for (const double milk : *yields) {
        // The stop flag is read before each yield. Points solved so far are kept and still get
        // their cost figures.
        if (stop && stop->load()) {
            sweep.stopped = true;
            break;
        }
        std::optional<Error> fatal;
        sweep.points.push_back(solvePoint(series, problemForCow(base, cowAt(request.cow, milk)), current, milk, fatal));
        // A fatal error drops every point already solved.
        if (fatal) return *fatal;
    }
    addCostFigures(sweep);
    return sweep;
}

// Copies the model's cow, ration and least-cost limits into a request, together with the given
// range, price and limits.
SweepRequest sweepRequestFor(const Model& m, const SweepRange& range, std::optional<double> milkPrice,
                             const SlotLimits& slots, const GroupLimits& groups) {
    SweepRequest r;
    r.cow = m.cow;
    r.ration = m.ration;
    r.limits = m.settings.LeastCost;
    r.slots = slots;
    r.groups = groups;
    r.range = range;
    r.milkPrice = milkPrice;
    return r;
}

std::string_view sweepStatusKey(SweepStatus status) {
    switch (status) {
        case SweepStatus::kOptimal:
            return "optimal";
        case SweepStatus::kInfeasible:
            return "infeasible";
        default:
            return "failed";
    }
}

std::string_view sweepStatusText(SweepStatus status) {
    switch (status) {
        case SweepStatus::kOptimal:
            // An optimal point needs no status text.
            return "";
        case SweepStatus::kInfeasible:
            return "解なし";
        default:
            return "計算できません";
    }
}

// Missed limits are listed first. Only when there are none does the message appear, with line
// breaks turned into " / " so the note stays on one line.
std::string sweepPointNote(const SweepPoint& point) {
    std::string out;
    for (const Violation& v : point.misses) out += (out.empty() ? "" : "、") + violationText(v);
    if (out.empty()) {
        for (char c : point.message) out += c == '\n' ? std::string(" / ") : std::string(1, c);
    }
    return out;
}

}  // namespace mavrel::planning
