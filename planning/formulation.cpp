/*
 * Turns a Problem into a linear formulation. Each slot whose amount varies becomes one column, in
 * kg of that candidate. Each nutrient sum and each ratio's numerator and denominator is an affine
 * form in those columns. formulate first sums what the kept slots supply into the forms'
 * constants. addConstraints then creates the limit rows from those constants. Only after that does
 * each column push one coefficient onto every form and row through columnParts and rowCoefficient,
 * so rows must exist before columns are added. A ratio limit L becomes numerator − L × denominator
 * against 0. Last come the feed-count cap and the big-M bounds for the integer parts.
 */
#include "planning/formulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mavrel::planning {

namespace {

// The upper bound of a column whose candidate has no maxKg.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The denominator of a ratio figure for a ration that just meets the
// requirement: what a miss of the figure is measured against.
double referenceDenominator(const Problem& p, int ratio) {
    // Every nutrient sum is set to its requirement and the ratio's denominator is taken. A
    // denominator that is not positive or not finite falls back to 1, so the miss weights built
    // from it never divide by 0.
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
    // For each upper-bounded row with a positive coefficient on j and no negative one, every other
    // column sits at its lower bound and the rest of the bound goes to j. Example: a row 2·x0 + x1
    // ≤ 10 with constant 0 and x1 ≥ 2 gives x0 ≤ (10 − 2) / 2 = 4. An infinite result becomes
    // kUnboundedKg, and a negative one becomes 0.
    double bound = f.upper[static_cast<std::size_t>(j)];
    for (const Constraint& c : f.constraints) {
        if (!c.upper) continue;
        const auto& a = c.form.coef;
        // Written as !(a > 0) so that a NaN coefficient is skipped as well.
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

// Only the common length of coef and x is summed, so entries missing from x count as 0.
double AffineForm::at(const std::vector<double>& x) const {
    double v = constant;
    for (std::size_t j = 0; j < coef.size() && j < x.size(); ++j) v += coef[j] * x[j];
    return v;
}

// The factor that turns a row's miss into a miss of the figure: the ratio's denominator for a
// ratio row, the ration's DM for a percent-of-DM group row, and 1 for every other row.
double Formulation::unitScale(const Constraint& c, const std::vector<double>& x) const {
    if (!c.perDenominator) return 1;
    if (c.kind == LimitKind::kGroup) return supply[nDM].at(x);
    return denominator[static_cast<std::size_t>(c.index)].at(x);
}

// A choice of which feeds to use, and so integer columns, is needed only with a feed-count cap or
// a positive minimum-if-used.
bool Formulation::isInteger() const {
    return maxUsedColumns.has_value() ||
           std::any_of(minIfUsed.begin(), minIfUsed.end(), [](const auto& m) { return m.has_value(); });
}

// Kept slots that are used with a positive amount already take places under maxFeeds, and
// formulate subtracts them.
int keptFeedCount(const Problem& p) {
    int count = 0;
    for (int i = 1; i <= kSlotCount; ++i)
        if (!p.isVariable(i) && p.ration[i].used() && p.keptAmount(i) > 0) ++count;
    return count;
}

// A ratio's share of one kg is the figure's fraction at one kg minus its fraction at zero supply.
// Parts that do not depend on the feed, such as those from body weight, therefore cancel. Only a
// basal feed passes its DM as basal DM. A slot of 0 or less is in no group.
ColumnParts columnParts(const Problem& p, const SupplySums& perKg, RationPart part, int slot) {
    ColumnParts c;
    c.perKg = perKg;
    const SupplySums zero{};
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const int figure = kRatioFigure[static_cast<std::size_t>(r)];
        const Fraction base = summaryFraction(figure, zero, 0, p.cow.BW);
        const Fraction one = summaryFraction(figure, perKg, part == kBasal ? perKg[kDM] : 0, p.cow.BW);
        c.numerator[static_cast<std::size_t>(r)] = one.numerator - base.numerator;
        c.denominator[static_cast<std::size_t>(r)] = one.denominator - base.denominator;
    }
    for (const GroupLimit& g : p.groups)
        c.inGroup.push_back(slot > 0 && std::find(g.slots.begin(), g.slots.end(), slot) != g.slots.end());
    return c;
}

// Ratio rows use the linear form: num/den ≥ L is num − L·den ≥ 0 when den > 0. A guard row takes
// only the denominator. For a percent-of-DM group row with min 30, a feed inside the group with
// 0.9 kg DM per kg gives 90 − 27 = 63, and one outside gives −27.
double rowCoefficient(const Constraint& c, const ColumnParts& col) {
    const auto r = static_cast<std::size_t>(c.index);
    switch (c.kind) {
        case LimitKind::kNutrient:
            return col.perKg[r];
        case LimitKind::kRatio:
            if (c.denominatorGuard) return col.denominator[r];
            // A row with a lower side is a minimum row, so its limit is givenMin; otherwise it is
            // givenMax.
            return col.numerator[r] - *(c.lower ? c.givenMin : c.givenMax) * col.denominator[r];
        case LimitKind::kGroup: {
            const bool in = r < col.inGroup.size() && col.inGroup[r];
            switch (c.measure) {
                case GroupMeasure::kFresh:
                    return in ? 1 : 0;
                case GroupMeasure::kDM:
                    return in ? col.perKg[kDM] : 0;
                case GroupMeasure::kPercentDM:
                    // 100 x group DM - limit x ration DM.
                    return (in ? 100 * col.perKg[kDM] : 0) - *(c.lower ? c.givenMin : c.givenMax) * col.perKg[kDM];
            }
        }
    }
    // Reached only by an enum value none of the cases name.
    return 0;
}

namespace {

// The constraints of the limits, their constant parts from what the slots
// that keep their amount supply; the columns' coefficients come after.
void addConstraints(const Problem& p, Formulation& f, const std::vector<double>& keptFresh,
                    const std::vector<double>& keptDM) {
    // Bounds are percent of the requirement: a minimum of 90 with a requirement of 20 gives a
    // lower bound of 18. A weight of 1/req counts a miss as a fraction of the requirement. A
    // requirement of 0 or less uses weight 1.
    for (int k = nDM; k <= nP; ++k) {
        const LimitRange range = nutrientLimit(p.limits, k);
        if (!range.min && !range.max) continue;
        const double req = p.requirement[static_cast<std::size_t>(k)];
        Constraint c;
        c.kind = LimitKind::kNutrient;
        c.index = k;
        c.form.constant = f.supply[static_cast<std::size_t>(k)].constant;
        c.givenMin = range.min;
        c.givenMax = range.max;
        if (range.min) c.lower = *range.min / 100 * req;
        if (range.max) c.upper = *range.max / 100 * req;
        c.missWeight = req > 0 ? 1 / req : 1;
        // The cow cannot eat beyond its maximum of DM.
        c.hard = k == nDM && range.max.has_value();
        // Only the upper side of DM is hard; a DM minimum may still be missed.
        c.hardUpperOnly = c.hard;
        f.constraints.push_back(std::move(c));
    }
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const LimitRange range = ratioLimit(p.limits, r);
        const double reference = referenceDenominator(p, r);
        const AffineForm& num = f.numerator[static_cast<std::size_t>(r)];
        const AffineForm& den = f.denominator[static_cast<std::size_t>(r)];
        for (LimitSide side : {LimitSide::kMin, LimitSide::kMax}) {
            const std::optional<double>& value = side == LimitSide::kMin ? range.min : range.max;
            if (!value) continue;
            Constraint c;
            c.kind = LimitKind::kRatio;
            c.index = r;
            // The constant is the kept numerator minus the limit times the kept denominator,
            // matching the per-column coefficient.
            c.form.constant = num.constant - *value * den.constant;
            if (side == LimitSide::kMin) {
                c.lower = 0;
                c.givenMin = value;
            } else {
                c.upper = 0;
                c.givenMax = value;
            }
            // A miss of the row is about (miss of the figure) x denominator.
            const double scale = std::abs(*value) > 0 ? std::abs(*value) : 1;
            // A row miss is about the figure's miss times the denominator. For NDF/DM min 30, 0.3
            // points short gives a row miss near 0.3·reference; times 1/(reference·30), that is
            // 0.01.
            c.missWeight = 1 / (reference * scale);
            c.perDenominator = true;
            f.constraints.push_back(std::move(c));
        }
        // The grids show a figure of 0 when its denominator is 0 (nothing
        // fed), which the linear form cannot see: a figure that must be above
        // 0 needs a denominator above 0. A thousandth of that of a ration
        // meeting the requirement is far below any real ration.
        if (range.min && *range.min > 0) {
            // A guard row is added only for a positive minimum. Its constant is the kept
            // denominator, and its weight is 1/reference.
            Constraint c;
            c.kind = LimitKind::kRatio;
            c.index = r;
            c.form.constant = den.constant;
            c.lower = 1e-3 * reference;
            c.givenMin = range.min;
            c.missWeight = 1 / reference;
            c.denominatorGuard = true;
            f.constraints.push_back(std::move(c));
        }
    }
    // Groups hold like the slots' own limits.
    for (std::size_t g = 0; g < p.groups.size(); ++g) {
        const GroupLimit& group = p.groups[g];
        double fresh = 0, dm = 0;
        for (int slot : group.slots) {
            // Slot numbers outside 1..kSlotCount are skipped rather than indexed.
            if (slot < 1 || slot > kSlotCount) continue;
            fresh += keptFresh[static_cast<std::size_t>(slot)];
            dm += keptDM[static_cast<std::size_t>(slot)];
        }
        for (GroupMeasure measure : kGroupMeasures) {
            const LimitRange range = groupRange(group, measure);
            for (LimitSide side : {LimitSide::kMin, LimitSide::kMax}) {
                const std::optional<double>& value = side == LimitSide::kMin ? range.min : range.max;
                if (!value) continue;
                Constraint c;
                c.kind = LimitKind::kGroup;
                c.index = static_cast<int>(g);
                c.measure = measure;
                // Every group row is hard, whatever its measure or side.
                c.hard = true;
                if (measure == GroupMeasure::kPercentDM) {
                    // The kept part of 100 × group DM − limit × ration DM, with the bound at 0, as
                    // in rowCoefficient.
                    c.form.constant = 100 * dm - *value * f.supply[nDM].constant;
                    c.perDenominator = true;
                    (side == LimitSide::kMin ? c.lower : c.upper) = 0.0;
                } else {
                    c.form.constant = measure == GroupMeasure::kFresh ? fresh : dm;
                    (side == LimitSide::kMin ? c.lower : c.upper) = *value;
                }
                (side == LimitSide::kMin ? c.givenMin : c.givenMax) = value;
                // A limit of 8 kg gives weight 1/8. Limits below 1, including 0, use weight 1.
                c.missWeight = 1 / std::max(1.0, *value);
                f.constraints.push_back(std::move(c));
            }
        }
    }
}

}  // namespace

Formulation formulate(const Problem& p) {
    Formulation f;
    // Columns follow slot order. slotOfColumn maps a column back to its slot.
    for (int i = 1; i <= kSlotCount; ++i)
        if (p.isVariable(i)) f.slotOfColumn.push_back(i);
    const std::size_t n = f.slotOfColumn.size();

    // What the slots that keep their amount supply and cost.
    SupplySums kept{};
    double keptBasalDM = 0;
    // Indexed by slot number; element 0 stays unused.
    std::vector<double> keptFresh(kSlotCount + 1, 0.0), keptDM(kSlotCount + 1, 0.0);
    for (int i = 1; i <= kSlotCount; ++i) {
        if (p.isVariable(i)) continue;
        RationSlot s = p.ration[i];
        // The amount a kept slot holds here comes from keptAmount, not from Amount.
        s.Amount = p.keptAmount(i);
        const double cost = slotDailyCost(s, s.Amount);
        // A kept slot's cost counts even when the slot is not usable; a non-finite cost is left
        // out.
        if (std::isfinite(cost)) f.keptCost += cost;
        // An unusable slot adds cost but no supply.
        if (!slotUsable(s)) continue;
        const SupplySums add = feedSupply(s.Values, s.Amount);
        keptFresh[static_cast<std::size_t>(i)] = s.Amount;
        keptDM[static_cast<std::size_t>(i)] = add[kDM];
        for (std::size_t k = kDM; k <= kNDF; ++k) kept[k] += add[k];
        // Only basal slots add to basal DM, which summaryFraction takes separately.
        if (slotPart(i) == kBasal) keptBasalDM += add[kDM];
    }
    for (int k = nDM; k <= nP; ++k) f.supply[static_cast<std::size_t>(k)].constant = kept[static_cast<std::size_t>(k)];
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const Fraction keptFraction =
            summaryFraction(kRatioFigure[static_cast<std::size_t>(r)], kept, keptBasalDM, p.cow.BW);
        f.numerator[static_cast<std::size_t>(r)].constant = keptFraction.numerator;
        f.denominator[static_cast<std::size_t>(r)].constant = keptFraction.denominator;
    }
    // The rows must exist before the column loop, which pushes one coefficient per column onto
    // each of them.
    addConstraints(p, f, keptFresh, keptDM);

    // The columns: what one kg of each candidate adds to every sum, figure
    // and row, as feedListEntryPrices works it out for a feed not yet in a
    // slot.
    for (std::size_t j = 0; j < n; ++j) {
        const int slot = f.slotOfColumn[j];
        const Candidate& c = p.slots[static_cast<std::size_t>(slot)];
        f.cost.push_back(c.costPerKg);
        // Lower bounds are never negative, which impliedUpper relies on.
        f.lower.push_back(std::max(0.0, c.limit.minKg));
        f.upper.push_back(c.limit.maxKg ? *c.limit.maxKg : kInf);
        // A minimum-if-used of 0 or less is dropped, so it does not make isInteger true.
        f.minIfUsed.push_back(c.limit.minIfUsedKg && *c.limit.minIfUsedKg > 0 ? c.limit.minIfUsedKg : std::nullopt);
        const ColumnParts parts = columnParts(p, c.perKg, slotPart(slot), slot);
        for (int k = nDM; k <= nP; ++k)
            f.supply[static_cast<std::size_t>(k)].coef.push_back(parts.perKg[static_cast<std::size_t>(k)]);
        for (std::size_t r = 0; r < static_cast<std::size_t>(kRatioLimitCount); ++r) {
            f.numerator[r].coef.push_back(parts.numerator[r]);
            f.denominator[r].coef.push_back(parts.denominator[r]);
        }
        for (Constraint& row : f.constraints) row.form.coef.push_back(rowCoefficient(row, parts));
    }

    // May be 0 or negative when kept feeds already reach the cap.
    if (p.limits.maxFeeds) f.maxUsedColumns = *p.limits.maxFeeds - keptFeedCount(p);
    // Computed after every row has all its coefficients, so each upper-bounded row can tighten
    // every column's bound.
    for (std::size_t j = 0; j < n; ++j) f.bigM.push_back(impliedUpper(f, static_cast<int>(j)));
    return f;
}

}  // namespace mavrel::planning
