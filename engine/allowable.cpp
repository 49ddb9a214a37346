#include "engine/allowable.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/numtext.h"

namespace mavrel {

namespace {

constexpr std::array<std::string_view, 9> kLabels = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};

// Just above 0: a milking cow's requirement jumps there (the growth allowance
// of a young cow applies only when there is milk), so the search starts from
// this side of the jump.
constexpr double kFirstDrop = 1e-9;
// Bracket width at which the search stops, far below the 0.01 kg shown.
constexpr double kTolerance = 1e-7;

double requirementAt(const CowState& cow, double milk, int n) {
    CowState c = cow;
    c.Milk = milk;
    return cowRequirement(c)[static_cast<std::size_t>(n)];
}

// The yield in (lo, hi) where requirement(n) equals supply, given
// f(lo) < 0 < f(hi) with f = requirement - supply. The requirement grows with
// the yield, so regula falsi keeps the root bracketed; the Illinois halving
// of the stale end keeps it from creeping along a curved side.
double solve(const CowState& cow, int n, double supply, double lo, double flo, double hi, double fhi) {
    int stale = 0;
    for (int i = 0; i < 100 && hi - lo > kTolerance; ++i) {
        double x = lo - flo * (hi - lo) / (fhi - flo);
        if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
        const double fx = requirementAt(cow, x, n) - supply;
        if (fx == 0) return x;
        if (fx < 0) {
            lo = x, flo = fx;
            if (stale == -1) fhi *= 0.5;
            stale = -1;
        } else {
            hi = x, fhi = fx;
            if (stale == 1) flo *= 0.5;
            stale = 1;
        }
    }
    return lo - flo * (hi - lo) / (fhi - flo);
}

AllowableFigure figureFor(const CowState& cow, int n, double supply, const NutrientAmounts& atZero,
                          const NutrientAmounts& atFirstDrop, const NutrientAmounts& atMax) {
    const auto k = static_cast<std::size_t>(n);
    if (!(supply >= atZero[k])) return {AllowableFigure::kBelowMaintenance, 0};
    if (supply > atMax[k]) return {AllowableFigure::kAbove, kAllowableMilkMax};
    if (supply == atMax[k]) return {AllowableFigure::kWithin, kAllowableMilkMax};
    // Maintenance is covered but not the first drop of milk.
    // A jump at the first drop is the growth allowance (the requirement
    // itself moves by next to nothing there).
    if (supply <= atFirstDrop[k]) return {AllowableFigure::kWithin, 0, atFirstDrop[k] > atZero[k] * (1 + 1e-6)};
    const double milk =
        solve(cow, n, supply, kFirstDrop, atFirstDrop[k] - supply, kAllowableMilkMax, atMax[k] - supply);
    return {AllowableFigure::kWithin, milk};
}

}  // namespace

Result<AllowableMilk> allowableMilk(const CowState& cow, const NutrientAmounts& supply) {
    if (!cowIsUsable(cow))
        return Result<AllowableMilk>::failure(ErrorKind::kBadInput,
                                              "牛の体重が0以下か、牛の値が数でないため、許容乳量を計算できません。");
    for (int n = nDM; n <= nP; ++n)
        if (!std::isfinite(supply[static_cast<std::size_t>(n)]))
            return Result<AllowableMilk>::failure(ErrorKind::kBadInput,
                                                  std::string(kLabels[static_cast<std::size_t>(n)]) +
                                                      "の給与量が数でないため、許容乳量を計算できません。");

    CowState c = cow;
    c.Milk = 0;
    const NutrientAmounts atZero = cowRequirement(c);
    c.Milk = kFirstDrop;
    const NutrientAmounts atFirstDrop = cowRequirement(c);
    c.Milk = kAllowableMilkMax;
    const NutrientAmounts atMax = cowRequirement(c);

    AllowableMilk a;
    double smallest = std::numeric_limits<double>::infinity();
    for (int n = nDM; n <= nP; ++n) {
        const AllowableFigure f = figureFor(cow, n, supply[static_cast<std::size_t>(n)], atZero, atFirstDrop, atMax);
        a.figure[static_cast<std::size_t>(n)] = f;
        if (n == nDM || f.kind == AllowableFigure::kAbove) continue;
        if (f.milk < smallest) {
            smallest = f.milk;
            a.limiting = n;
        }
    }
    return a;
}

Result<AllowableMilk> allowableMilk(const Model& m) {
    NutrientAmounts supply{};
    for (int n = nDM; n <= nP; ++n) supply[static_cast<std::size_t>(n)] = m.balance.at(n, kSupply);
    return allowableMilk(m.cow, supply);
}

std::string_view allowableReason(const AllowableFigure& f) {
    switch (f.kind) {
        case AllowableFigure::kBelowMaintenance:
            return "below_maintenance";
        case AllowableFigure::kAbove:
            return "above_range";
        case AllowableFigure::kWithin:
            break;
    }
    return f.shortOfGrowth ? "growth_allowance" : "yield";
}

std::string allowableMilkText(const AllowableFigure& f) {
    switch (f.kind) {
        case AllowableFigure::kBelowMaintenance:
            return "0 (維持に不足)";
        case AllowableFigure::kAbove:
            return "> " + PlainDouble(kAllowableMilkMax);
        case AllowableFigure::kWithin:
            break;
    }
    return FormatPattern(f.milk, "#0.00");
}

std::string allowableMilkCell(const AllowableFigure& f) {
    if (f.kind == AllowableFigure::kBelowMaintenance) return "維持不足";
    return allowableMilkText(f);
}

std::string allowableMilkMarkedCell(const AllowableMilk& a, int row) {
    if (row < nDM || row > nP) return {};
    const std::string cell = allowableMilkCell(a.figure[static_cast<std::size_t>(row)]);
    return row == a.limiting ? cell + "*" : cell;
}

std::vector<std::string> allowableMilkLines(const AllowableMilk& a) {
    std::vector<std::string> lines;
    lines.emplace_back("許容乳量 (kg/日)");
    for (int n = nCP; n <= nP; ++n) {
        const AllowableFigure& f = a.figure[static_cast<std::size_t>(n)];
        std::string line(kLabels[static_cast<std::size_t>(n)]);
        line.append(5 - line.size(), ' ');
        line += allowableMilkText(f);
        if (n == a.limiting) line += "  ← 制限養分";
        lines.push_back(std::move(line));
    }
    lines.push_back("乾物摂取量に見合う乳量 " + allowableMilkText(a.figure[nDM]));
    return lines;
}

}  // namespace mavrel
