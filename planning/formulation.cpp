#include "planning/formulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mavrel::planning {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The denominator of a ratio figure for a ration that just meets the
// requirement: what a miss of the figure is measured against.
double referenceDenominator(const Problem& p, int ratio) {
    SupplySums sums{};
    for (int n = nDM; n <= nP; ++n) sums[static_cast<std::size_t>(n)] = p.requirement[static_cast<std::size_t>(n)];
    const double d =
        summaryFraction(kRatioFigure[static_cast<std::size_t>(ratio)], sums, sums[kDM], p.cow.BW).denominator;
    return d > 0 && std::isfinite(d) ? d : 1;
}

// Tightest upper bound of column j implied by an upper-bounded constraint
// whose coefficients are all non-negative (the columns cannot go below their
// lower bounds, which are not negative).
double impliedUpper(const Formulation& f, int j) {
    double bound = f.upper[static_cast<std::size_t>(j)];
    for (const Constraint& c : f.constraints) {
        if (!c.upper) continue;
        const auto& a = c.form.coef;
        if (!(a[static_cast<std::size_t>(j)] > 0)) continue;
        if (std::any_of(a.begin(), a.end(), [](double v) { return v < 0; })) continue;
        double rest = c.form.constant;
        for (int k = 0; k < f.columns(); ++k)
            if (k != j) rest += a[static_cast<std::size_t>(k)] * f.lower[static_cast<std::size_t>(k)];
        bound = std::min(bound, (*c.upper - rest) / a[static_cast<std::size_t>(j)]);
    }
    if (!std::isfinite(bound)) bound = kUnboundedKg;
    return std::max(bound, 0.0);
}

}  // namespace

double AffineForm::at(const std::vector<double>& x) const {
    double v = constant;
    for (std::size_t j = 0; j < coef.size() && j < x.size(); ++j) v += coef[j] * x[j];
    return v;
}

bool Formulation::isInteger() const {
    return maxUsedColumns.has_value() ||
           std::any_of(minIfUsed.begin(), minIfUsed.end(), [](const auto& m) { return m.has_value(); });
}

int keptFeedCount(const Problem& p) {
    int count = 0;
    for (int i = 1; i <= kSlotCount; ++i)
        if (!p.isVariable(i) && p.ration[i].used() && p.keptAmount(i) > 0) ++count;
    return count;
}

Formulation formulate(const Problem& p) {
    Formulation f;
    for (int i = 1; i <= kSlotCount; ++i)
        if (p.isVariable(i)) f.slotOfColumn.push_back(i);
    const std::size_t n = f.slotOfColumn.size();

    // What the slots that keep their amount supply and cost.
    SupplySums kept{};
    double keptBasalDM = 0;
    for (int i = 1; i <= kSlotCount; ++i) {
        if (p.isVariable(i)) continue;
        RationSlot s = p.ration[i];
        s.Amount = p.keptAmount(i);
        const double cost = slotDailyCost(s, s.Amount);
        if (std::isfinite(cost)) f.keptCost += cost;
        if (!slotUsable(s)) continue;
        const SupplySums add = feedSupply(s.Values, s.Amount);
        for (std::size_t k = kDM; k <= kNDF; ++k) kept[k] += add[k];
        if (slotPart(i) == kBasal) keptBasalDM += add[kDM];
    }

    for (std::size_t j = 0; j < n; ++j) {
        const int slot = f.slotOfColumn[j];
        const Candidate& c = p.slots[static_cast<std::size_t>(slot)];
        f.cost.push_back(c.costPerKg);
        f.lower.push_back(std::max(0.0, c.limit.minKg));
        f.upper.push_back(c.limit.maxKg ? *c.limit.maxKg : kInf);
        f.minIfUsed.push_back(c.limit.minIfUsedKg && *c.limit.minIfUsedKg > 0 ? c.limit.minIfUsedKg : std::nullopt);
    }

    // Nutrient sums: the columns' per-kg supply.
    for (int k = nDM; k <= nP; ++k) {
        AffineForm& a = f.supply[static_cast<std::size_t>(k)];
        a.constant = kept[static_cast<std::size_t>(k)];
        for (std::size_t j = 0; j < n; ++j)
            a.coef.push_back(p.slots[static_cast<std::size_t>(f.slotOfColumn[j])].perKg[static_cast<std::size_t>(k)]);
    }

    // Ratio figures: numerator and denominator are affine in the sums, so a
    // column's coefficient is the change one kg of it makes to them.
    const SupplySums zero{};
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const int figure = kRatioFigure[static_cast<std::size_t>(r)];
        const Fraction base = summaryFraction(figure, zero, 0, p.cow.BW);
        const Fraction keptFraction = summaryFraction(figure, kept, keptBasalDM, p.cow.BW);
        AffineForm& num = f.numerator[static_cast<std::size_t>(r)];
        AffineForm& den = f.denominator[static_cast<std::size_t>(r)];
        num.constant = keptFraction.numerator;
        den.constant = keptFraction.denominator;
        for (std::size_t j = 0; j < n; ++j) {
            const int slot = f.slotOfColumn[j];
            const SupplySums& s = p.slots[static_cast<std::size_t>(slot)].perKg;
            const Fraction one = summaryFraction(figure, s, slotPart(slot) == kBasal ? s[kDM] : 0, p.cow.BW);
            num.coef.push_back(one.numerator - base.numerator);
            den.coef.push_back(one.denominator - base.denominator);
        }
    }

    for (int k = nDM; k <= nP; ++k) {
        const LimitRange range = nutrientLimit(p.limits, k);
        if (!range.min && !range.max) continue;
        const double req = p.requirement[static_cast<std::size_t>(k)];
        Constraint c;
        c.kind = LimitKind::kNutrient;
        c.index = k;
        c.form = f.supply[static_cast<std::size_t>(k)];
        c.givenMin = range.min;
        c.givenMax = range.max;
        if (range.min) c.lower = *range.min / 100 * req;
        if (range.max) c.upper = *range.max / 100 * req;
        c.missWeight = req > 0 ? 1 / req : 1;
        f.constraints.push_back(std::move(c));
    }
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const LimitRange& range = p.limits.ratios[static_cast<std::size_t>(r)];
        const double reference = referenceDenominator(p, r);
        for (LimitSide side : {LimitSide::kMin, LimitSide::kMax}) {
            const std::optional<double>& value = side == LimitSide::kMin ? range.min : range.max;
            if (!value) continue;
            Constraint c;
            c.kind = LimitKind::kRatio;
            c.index = r;
            const AffineForm& num = f.numerator[static_cast<std::size_t>(r)];
            const AffineForm& den = f.denominator[static_cast<std::size_t>(r)];
            c.form.constant = num.constant - *value * den.constant;
            for (std::size_t j = 0; j < n; ++j) c.form.coef.push_back(num.coef[j] - *value * den.coef[j]);
            if (side == LimitSide::kMin) {
                c.lower = 0;
                c.givenMin = value;
            } else {
                c.upper = 0;
                c.givenMax = value;
            }
            // A miss of the row is about (miss of the figure) x denominator.
            const double scale = std::abs(*value) > 0 ? std::abs(*value) : 1;
            c.missWeight = 1 / (reference * scale);
            f.constraints.push_back(std::move(c));
        }
        // The grids show a figure of 0 when its denominator is 0 (nothing
        // fed), which the linear form cannot see: a figure that must be above
        // 0 needs a denominator above 0. A thousandth of that of a ration
        // meeting the requirement is far below any real ration.
        if (range.min && *range.min > 0) {
            Constraint c;
            c.kind = LimitKind::kRatio;
            c.index = r;
            c.form = f.denominator[static_cast<std::size_t>(r)];
            c.lower = 1e-3 * reference;
            c.givenMin = range.min;
            c.missWeight = 1 / reference;
            c.denominatorGuard = true;
            f.constraints.push_back(std::move(c));
        }
    }

    if (p.limits.maxFeeds) f.maxUsedColumns = *p.limits.maxFeeds - keptFeedCount(p);
    for (std::size_t j = 0; j < n; ++j) f.bigM.push_back(impliedUpper(f, static_cast<int>(j)));
    return f;
}

}  // namespace mavrel::planning
