// Least-cost formulation: a problem worked by hand, the figures that explain
// its cost, the nearest ration, the pre-solve checks, and the promise that
// the optimiser's sums are the ones Recalculate shows.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

#include "engine/calc.h"
#include "planning/explain.h"
#include "planning/formulation.h"
#include "planning/leastcost.h"
#include "planning/lpsolver.h"
#include "platform/numtext.h"
#include "tests/support/planningfixture.h"

namespace mavrel::planning {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

using Feed = fixture::Priced;
using fixture::kAlfalfa;
using fixture::kBeetPulp;
using fixture::kConcentrate;
using fixture::kHay;
using fixture::kLimestone;
using fixture::kSilage;
using fixture::kSoybean;
using fixture::only;
using fixture::put;
using fixture::workedCow;

// The solution (by value: the result is often a temporary), or a failure.
Solution Solved(const Result<Solution>& r) {
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? *r : Solution{};
}

const ShadowPrice* FindShadow(const Solution& s, LimitId id) {
    for (const ShadowPrice& p : s.shadowPrices)
        if (p.limit == id) return &p;
    return nullptr;
}

// ---------------------------------------------------------------- worked by hand

// Hay (slot 1, 20 yen/kg), concentrate (slot 11, 50 yen/kg) and soybean meal
// (slot 12, 70 yen/kg) for the worked cow, with only TDN and CP at least 100 %.
// Per kg fresh: hay 0.45 kg TDN and 60 g CP, concentrate 0.75 and 180,
// soybean meal 0.76 and 450.
//
// Dual: maximise 14.540 u + 2921.17 v with 0.45u + 60v <= 20 (hay),
// 0.75u + 180v <= 50 (concentrate), 0.76u + 450v <= 70 (soybean meal).
// Hay and soybean meal tight: u = (20*450 - 60*70) / (0.45*450 - 60*0.76)
// = 4800 / 156.9 = 30.593 yen per kg TDN, v = (0.45*70 - 0.76*20) / 156.9
// = 16.3 / 156.9 = 0.103888 yen per g CP; the concentrate is then worth
// 0.75u + 180v = 41.64 yen/kg < 50, so it stays out: its entry price.
// Primal: 0.45h + 0.76s = 14.540 and 60h + 450s = 2921.17 give
// s = (2921.17 - 60*14.540/0.45) / (450 - 60*0.76/0.45) = 982.50 / 348.67
// = 2.8179 kg and h = (14.540 - 0.76s) / 0.45 = 27.552 kg; cost
// 20h + 70s = 748.29 yen = 14.540u + 2921.17v.
// Price ranges keep u, v >= 0 and the concentrate out: hay p with
// u = (450p - 4200)/156.9 >= 0, v = (31.5 - 0.76p)/156.9 >= 0 and
// 0.75u + 180v <= 50, i.e. 9.333 <= p <= 26.532; soybean meal p with
// u = (9000 - 60p)/156.9, v = (0.45p - 15.2)/156.9 and 36p <= 3831,
// i.e. 33.778 <= p <= 106.42.
TEST(LeastCost, ThreeFeedsWorkedByHand) {
    Model m = workedCow();
    put(m, 1, kHay, 5);
    put(m, 11, kConcentrate, 5);
    put(m, 12, kSoybean, 5);
    const Problem p = makeProblem(m, only({{nTDN, {100.0, {}}}, {nCP, {100.0, {}}}}), {});
    const Result<Solution> r = solveLeastCost(p);
    const Solution s = Solved(r);
    ASSERT_EQ(s.outcome, Outcome::kOptimal);

    // The figures above with the requirement at full precision.
    const double tdnReq = p.requirement[nTDN], cpReq = p.requirement[nCP];
    EXPECT_NEAR(tdnReq, 14.540, 0.0005);
    EXPECT_NEAR(cpReq, 2921.17, 0.005);
    const double soy = (cpReq - 60 * tdnReq / 0.45) / (450 - 60 * 0.76 / 0.45);
    const double hay = (tdnReq - 0.76 * soy) / 0.45;
    EXPECT_NEAR(s.amounts[1], hay, 1e-6);
    EXPECT_NEAR(s.amounts[11], 0, 1e-9);
    EXPECT_NEAR(s.amounts[12], soy, 1e-6);
    EXPECT_NEAR(s.amounts[1], 27.552, 0.002);
    EXPECT_NEAR(s.amounts[12], 2.8179, 0.0003);
    EXPECT_NEAR(s.cost, tdnReq * 4800 / 156.9 + cpReq * 16.3 / 156.9, 1e-6);
    EXPECT_NEAR(s.cost, 748.29, 0.02);

    ASSERT_EQ(s.shadowPrices.size(), 2u);
    const ShadowPrice* tdn = FindShadow(s, {LimitKind::kNutrient, nTDN, LimitSide::kMin});
    const ShadowPrice* cp = FindShadow(s, {LimitKind::kNutrient, nCP, LimitSide::kMin});
    ASSERT_NE(tdn, nullptr);
    ASSERT_NE(cp, nullptr);
    EXPECT_NEAR(tdn->yenPerUnit, 4800 / 156.9, 1e-6);
    EXPECT_NEAR(cp->yenPerUnit, 16.3 / 156.9, 1e-9);

    ASSERT_EQ(s.entryPrices.size(), 1u);
    EXPECT_EQ(s.entryPrices[0].slot, 11);
    EXPECT_NEAR(s.entryPrices[0].pricePerKg, 0.75 * 4800 / 156.9 + 180 * 16.3 / 156.9, 1e-6);

    ASSERT_EQ(s.priceRanges.size(), 2u);
    EXPECT_EQ(s.priceRanges[0].slot, 1);
    EXPECT_NEAR(s.priceRanges[0].low, 4200.0 / 450, 1e-6);
    EXPECT_NEAR(s.priceRanges[0].high, (7845 - 2520) / 200.7, 1e-6);
    EXPECT_EQ(s.priceRanges[1].slot, 12);
    EXPECT_NEAR(s.priceRanges[1].low, 15.2 / 0.45, 1e-6);
    EXPECT_NEAR(s.priceRanges[1].high, 3831.0 / 36, 1e-6);
    EXPECT_TRUE(s.violations.empty());

    // Before: 5 kg of each, 700 yen for 13.2 kg DM; after: the applied amounts.
    const CostFigures c = costFigures(p, s);
    EXPECT_DOUBLE_EQ(c.before, 5 * 20 + 5 * 50 + 5 * 70);
    EXPECT_NEAR(*c.perKgDMBefore, 700 / 13.2, 1e-9);
    EXPECT_DOUBLE_EQ(c.after, 20 * s.applied[1] + 70 * s.applied[12]);
    EXPECT_NEAR(*c.perKgDMAfter, c.after / (0.88 * (s.applied[1] + s.applied[12])), 1e-9);
    EXPECT_NEAR(c.change, c.after - 700, 0.05 + 1e-9);
    EXPECT_EQ(unusedCandidates(p, s), std::vector<int>{11});
    EXPECT_EQ(emptySlots(m.ration, kBasal), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(emptySlots(m.ration, kProduction), (std::vector<int>{13, 14, 15, 16, 17, 18, 19, 20}));
}

// ---------------------------------------------------------------- the engine's sums

// For random amounts, the formulation's nutrient sums, ratio figures and cost
// are what Recalculate and ComputeDailyCost make of the same ration, with
// fixed, excluded and empty slots and a slot without a feed among them.
TEST(Formulation, SumsAreThoseOfRecalculate) {
    Model m = fixture::fullModel();
    m.ration[4].Values[kDM] = 0;  // no feed: keeps its amount
    m.ration[7] = RationSlot{};   // empty
    m.ration[15].PackSize = 0;    // free of charge
    m.ration[12].PackSize = 20;
    m.ration[12].PackPrice = 1500;
    SlotLimits slots{};
    slots[3].mode = SlotMode::kFixed;
    slots[16].mode = SlotMode::kExcluded;
    slots[9].minKg = 0.5;
    const Problem p = makeProblem(m, fixture::fullLimits(), slots);
    const Formulation f = formulate(p);
    ASSERT_EQ(f.columns(), 16);  // 20 less fixed, excluded, no feed, empty

    std::mt19937 random(12);
    std::uniform_real_distribution<double> kg(0, 12);
    for (int round = 0; round < 50; ++round) {
        std::vector<double> x(static_cast<std::size_t>(f.columns()));
        for (double& v : x) v = round == 0 ? 0 : kg(random);
        Model r;
        r.cow = p.cow;
        r.ration = p.ration;
        r.ration[16].Amount = 0;
        for (int j = 0; j < f.columns(); ++j)
            r.ration[f.slotOfColumn[static_cast<std::size_t>(j)]].Amount = x[static_cast<std::size_t>(j)];
        Recalculate(r);
        for (int n = nDM; n <= nP; ++n)
            EXPECT_NEAR(f.supply[static_cast<std::size_t>(n)].at(x), r.balance.at(n, kSupply),
                        1e-12 * std::max(1.0, r.balance.at(n, kSupply)))
                << kNutrientKeys[static_cast<std::size_t>(n)];
        for (int k = 0; k < kRatioLimitCount; ++k) {
            const double num = f.numerator[static_cast<std::size_t>(k)].at(x);
            const double den = f.denominator[static_cast<std::size_t>(k)].at(x);
            // The grids' own figures where they show one.
            const auto fig = static_cast<std::size_t>(kRatioFigure[static_cast<std::size_t>(k)]);
            const double figure = fig < r.summary.size() ? r.summary[fig] : rationFigure(r.ration, int(fig), r.cow.BW);
            EXPECT_NEAR(den > 0 ? num / den : 0, figure, 1e-12 * std::max(1.0, std::abs(figure))) << kRatioKeys[k];
        }
        double cost = f.keptCost;
        for (int j = 0; j < f.columns(); ++j)
            cost += f.cost[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
        EXPECT_NEAR(cost, ComputeDailyCost(r), 1e-6 * std::max(1.0, cost));  // the grid's cost is single precision
    }
}

// ---------------------------------------------------------------- why this cost

double CostWith(Model m, RationLimits limits, const SlotLimits& slots = {}) {
    const Result<Solution> r = solveLeastCost(makeProblem(m, limits, slots));
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? r->cost : 0;
}

// Raising a binding limit by a little changes the cost by its shadow price
// times the rise, for nutrients (limits in % of the requirement, prices per
// unit of the grid) and ratios alike; limits that do not bind have none.
TEST(Sensitivity, ShadowPricesAreTheCostOfRaisingALimit) {
    const Model m = fixture::fullModel();
    const RationLimits limits = fixture::fullLimits();
    const Problem p = makeProblem(m, limits, {});
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_GE(s.shadowPrices.size(), 3u);
    bool sawRatio = false, sawMax = false;
    for (const ShadowPrice& sp : s.shadowPrices) {
        SCOPED_TRACE(limitKey(sp.limit));
        const double step = 0.01;  // % of requirement, or of the figure
        RationLimits raised = limits;
        double unitsRaised = step;
        if (sp.limit.kind == LimitKind::kNutrient) {
            LimitRange r = nutrientLimit(limits, sp.limit.index);
            (sp.limit.side == LimitSide::kMin ? r.min : r.max) =
                *(sp.limit.side == LimitSide::kMin ? r.min : r.max) + step;
            raised.nutrients[static_cast<std::size_t>(sp.limit.index)] = r;
            unitsRaised = step / 100 * p.requirement[static_cast<std::size_t>(sp.limit.index)];
        } else {
            LimitRange r = ratioLimit(limits, sp.limit.index);
            auto& end = sp.limit.side == LimitSide::kMin ? r.min : r.max;
            end = *end + step;
            raised.ratios[static_cast<std::size_t>(sp.limit.index)] = r;
            sawRatio = true;
        }
        sawMax = sawMax || sp.limit.side == LimitSide::kMax;
        const double change = CostWith(m, raised) - s.cost;
        EXPECT_NEAR(change, sp.yenPerUnit * unitsRaised, 1e-6 * std::abs(sp.yenPerUnit * unitsRaised) + 1e-9);
        EXPECT_EQ(sp.limit.side == LimitSide::kMin, sp.yenPerUnit > 0);
    }
    EXPECT_TRUE(sawRatio);
    EXPECT_TRUE(sawMax);
    // NDF/DM does not bind: loosening it costs nothing.
    EXPECT_EQ(FindShadow(s, {LimitKind::kRatio, kRatioNDFDM, LimitSide::kMin}), nullptr);
    RationLimits loose = limits;
    loose.ratios[kRatioNDFDM] = {29.0, 41.0};
    EXPECT_NEAR(CostWith(m, loose), s.cost, 1e-7);
}

Model WithPrice(Model m, int slot, double price) {
    m.ration[slot].PackSize = 1;
    m.ration[slot].PackPrice = price;
    return m;
}

double AmountWith(const Model& m, int slot) {
    const Result<Solution> r = solveLeastCost(makeProblem(m, fixture::fullLimits(), {}));
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? r->amounts[static_cast<std::size_t>(slot)] : -1;
}

// An unused candidate enters just below its entry price and not above it.
TEST(Sensitivity, EntryPricesAreWhereAFeedComesIn) {
    const Model m = fixture::fullModel();
    const Solution s = Solved(solveLeastCost(makeProblem(m, fixture::fullLimits(), {})));
    ASSERT_GE(s.entryPrices.size(), 10u);
    for (const EntryPrice& e : s.entryPrices) {
        SCOPED_TRACE(e.slot);
        EXPECT_NEAR(s.amounts[static_cast<std::size_t>(e.slot)], 0, 1e-9);
        EXPECT_LT(e.pricePerKg, m.ration[e.slot].PackPrice);
        EXPECT_GT(AmountWith(WithPrice(m, e.slot, e.pricePerKg - 0.05), e.slot), 1e-6);
        EXPECT_NEAR(AmountWith(WithPrice(m, e.slot, e.pricePerKg + 0.05), e.slot), 0, 1e-9);
    }
}

// Within its price range a used feed leaves every amount as it is; just
// outside either end the ration changes.
TEST(Sensitivity, PriceRangesKeepTheRation) {
    const Model m = fixture::fullModel();
    const Solution s = Solved(solveLeastCost(makeProblem(m, fixture::fullLimits(), {})));
    ASSERT_GE(s.priceRanges.size(), 4u);
    for (const PriceRange& r : s.priceRanges) {
        SCOPED_TRACE(r.slot);
        const std::size_t slot = static_cast<std::size_t>(r.slot);
        ASSERT_TRUE(std::isfinite(r.low) && std::isfinite(r.high));
        EXPECT_LE(r.low, m.ration[r.slot].PackPrice);
        EXPECT_GE(r.high, m.ration[r.slot].PackPrice);
        for (double price : {r.low + 0.05, r.high - 0.05}) {
            if (price < 0) continue;
            const Result<Solution> inside =
                solveLeastCost(makeProblem(WithPrice(m, r.slot, price), fixture::fullLimits(), {}));
            ASSERT_TRUE(inside.ok());
            for (int i = 1; i <= kSlotCount; ++i)
                EXPECT_NEAR(inside->amounts[static_cast<std::size_t>(i)], s.amounts[static_cast<std::size_t>(i)], 1e-6)
                    << price << " slot " << i;
        }
        const double outsideHigh = AmountWith(WithPrice(m, r.slot, r.high + 0.05), r.slot);
        EXPECT_GT(std::abs(outsideHigh - s.amounts[slot]), 1e-6);
        if (r.low - 0.05 >= 0) {
            EXPECT_GT(std::abs(AmountWith(WithPrice(m, r.slot, r.low - 0.05), r.slot) - s.amounts[slot]), 1e-6);
        }
    }
}

// ---------------------------------------------------------------- applied amounts

struct ApplyCase {
    const char* name;
    RationLimits limits;
    SlotLimits slots;
    bool exact;  // some grid point near the optimum meets every limit
};

std::vector<ApplyCase> ApplyCases() {
    std::vector<ApplyCase> cases;
    cases.push_back({"full", fixture::fullLimits(), {}, true});
    cases.push_back({"defaults only", RationLimits{}, {}, true});
    RationLimits few = fixture::fullLimits();
    few.maxFeeds = 4;
    SlotLimits minimum{};
    for (int i = 1; i <= kSlotCount; ++i) minimum[static_cast<std::size_t>(i)].minIfUsedKg = 0.5;
    cases.push_back({"four feeds, 0.5 kg if used", few, minimum, true});
    SlotLimits fixedHay{};
    fixedHay[1].mode = SlotMode::kFixed;
    fixedHay[2].minKg = 10;
    fixedHay[13].maxKg = 5.555;
    cases.push_back({"fixed, min and max kg", fixture::fullLimits(), fixedHay, true});
    // DE at least 100 % binds and TDN, which moves with DE, may rise only
    // 0.08 % above it: narrower than a grid step of most feeds.
    RationLimits narrow = fixture::fullLimits();
    narrow.nutrients[nTDN] = LimitRange{100.0, 100.5};
    cases.push_back({"TDN within 0.5 %", narrow, {}, false});
    return cases;
}

// How far a limit's figure moves when every chosen amount moves by half a
// grid step: the most rounding alone can miss it by.
double RoundingReach(const Problem& p, const Solution& s, const Violation& v) {
    const Formulation f = formulate(p);
    double reach = 0;
    for (const Constraint& c : f.constraints) {
        if (c.kind != v.limit.kind || c.index != v.limit.index || c.denominatorGuard) continue;
        // A ratio has a constraint per end, a nutrient one for both.
        if (c.kind == LimitKind::kRatio && (v.limit.side == LimitSide::kMin) != c.lower.has_value()) continue;
        for (int j = 0; j < f.columns(); ++j)
            if (s.applied[static_cast<std::size_t>(f.slotOfColumn[static_cast<std::size_t>(j)])] > 0)
                reach += 0.005 * std::abs(c.form.coef[static_cast<std::size_t>(j)]);
        if (c.kind == LimitKind::kRatio) {
            std::vector<double> x;
            for (int slot : f.slotOfColumn) x.push_back(s.applied[static_cast<std::size_t>(slot)]);
            reach /= f.denominator[static_cast<std::size_t>(c.index)].at(x);
        }
    }
    return reach;
}

// The amounts applied to the ration are multiples of 0.01 kg (slots the solver
// does not choose keep theirs), and Recalculate on them meets every limit;
// where no grid point near the optimum can, the misses are no larger than
// rounding makes them and are listed.
TEST(Applied, RoundedAmountsMeetEveryLimit) {
    for (const ApplyCase& c : ApplyCases()) {
        SCOPED_TRACE(c.name);
        Model m = fixture::fullModel();
        m.ration[1].Amount = 3.333;
        const Problem p = makeProblem(m, c.limits, c.slots);
        const Solution s = Solved(solveLeastCost(p));
        ASSERT_EQ(s.outcome, Outcome::kOptimal);
        for (int i = 1; i <= kSlotCount; ++i) {
            const double a = s.applied[static_cast<std::size_t>(i)];
            if (p.isVariable(i))
                EXPECT_NEAR(a * 100, std::round(a * 100), 1e-9) << i;
            else
                EXPECT_EQ(a, p.keptAmount(i)) << i;
            // Rounding never brings in a feed the solver left out.
            if (s.amounts[static_cast<std::size_t>(i)] == 0) {
                EXPECT_EQ(a, 0) << i;
            }
        }
        Model after = m;
        after.ration = rationWith(p, s.applied);
        Recalculate(after);
        const double slack = c.exact ? 1e-9 : kInf;
        for (int n = nDM; n <= nP; ++n) {
            const LimitRange r = nutrientLimit(c.limits, n);
            const double sufficiency = after.balance.at(n, kSufficiency);
            if (r.min) {
                EXPECT_GE(sufficiency, *r.min - slack) << kNutrientKeys[static_cast<std::size_t>(n)];
            }
            if (r.max) {
                EXPECT_LE(sufficiency, *r.max + slack) << kNutrientKeys[static_cast<std::size_t>(n)];
            }
        }
        for (int k = 0; k < kRatioLimitCount; ++k) {
            const LimitRange r = ratioLimit(c.limits, k);
            const double figure = rationFigure(after.ration, kRatioFigure[static_cast<std::size_t>(k)], after.cow.BW);
            if (r.min) {
                EXPECT_GE(figure, *r.min - slack) << kRatioKeys[k];
            }
            if (r.max) {
                EXPECT_LE(figure, *r.max + slack) << kRatioKeys[k];
            }
        }
        EXPECT_EQ(s.appliedViolations.empty(), c.exact);
        for (const Violation& v : s.appliedViolations) {
            SCOPED_TRACE(limitKey(v.limit));
            EXPECT_GT(v.amount, 0);
            EXPECT_LE(v.amount, RoundingReach(p, s, v));
        }
        // Rounding costs at most a few grid steps of the dearest feed.
        EXPECT_GE(s.appliedCost, s.cost - 0.5);
        EXPECT_LE(s.appliedCost, s.cost + 0.005 * 20 * 120);
        EXPECT_NEAR(s.appliedCost, ComputeDailyCost(after), 1e-3);
    }
}

// A ration of nothing has every figure 0 in the grids, whatever its linear
// form says: a ratio that must be above 0 makes the solver feed something.
TEST(Applied, ARatioMinimumIsMetAsTheGridsShowIt) {
    Model m = workedCow();
    put(m, 1, kHay, 5);
    put(m, 11, kConcentrate, 5);
    for (int ratio : {kRatioNR, kRatioTDNDM, kRatioDMBW}) {
        SCOPED_TRACE(kRatioKeys[static_cast<std::size_t>(ratio)]);
        RationLimits l = only({});
        l.ratios[static_cast<std::size_t>(ratio)] = {1.0, std::nullopt};
        const Problem p = makeProblem(m, l, {});
        const Solution s = Solved(solveLeastCost(p));
        EXPECT_EQ(s.outcome, Outcome::kOptimal);
        EXPECT_TRUE(s.violations.empty());
        EXPECT_TRUE(s.appliedViolations.empty());
        Model after = m;
        after.ration = rationWith(p, s.applied);
        Recalculate(after);
        EXPECT_GE(after.summary[static_cast<std::size_t>(kRatioFigure[static_cast<std::size_t>(ratio)])], 1.0);
    }
}

// ---------------------------------------------------------------- nearest ration

// Hay alone for the worked cow with TDN at least 100 % and DM at most 105 %:
// 0.45 kg TDN per kg hay needs 14.540 / 0.45 = 32.31 kg, but 0.88 kg DM per kg
// allows 1.05 x 20.358 / 0.88 = 24.291 kg. Between the two, one kg more hay
// misses DM by 0.88 / 20.358 = 0.0432 of its requirement and TDN by
// 0.45 / 14.540 = 0.0309 less: the nearest ration feeds 24.291 kg, exactly the
// DM allowance, and misses TDN by 14.540 - 0.45 x 24.291 = 3.609 kg (75.2 %).
// A second hay at a dearer price is just as near and is left out for the cost.
TEST(Nearest, MissesAsLittleAsPossibleThenCostsLeast) {
    Model m = workedCow();
    put(m, 1, kHay, 5);
    put(m, 2, Feed{kHay.values, kHay.price + 10}, 5);
    const Problem p = makeProblem(m, only({{nTDN, {100.0, {}}}, {nDM, {{}, 105.0}}}), {});
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_EQ(s.outcome, Outcome::kNearest);
    const double hay = 1.05 * p.requirement[nDM] / 0.88;
    EXPECT_NEAR(hay, 24.291, 0.001);
    EXPECT_NEAR(s.amounts[1], hay, 1e-6);
    EXPECT_NEAR(s.amounts[2], 0, 1e-9);
    EXPECT_NEAR(s.cost, 20 * hay, 1e-4);
    ASSERT_EQ(s.violations.size(), 1u);
    const Violation& v = s.violations[0];
    EXPECT_EQ(v.limit, (LimitId{LimitKind::kNutrient, nTDN, LimitSide::kMin}));
    EXPECT_NEAR(v.amount, p.requirement[nTDN] - 0.45 * hay, 1e-6);
    EXPECT_NEAR(*v.percentOfRequirement, 100 * 0.45 * hay / p.requirement[nTDN], 1e-5);
    EXPECT_EQ(violationText(v), "TDN 3.61 kg 不足 (要求量の 75.2%)");
    EXPECT_TRUE(s.shadowPrices.empty());
    EXPECT_NE(solutionText(p, s).find("TDN 3.61 kg 不足 (要求量の 75.2%)"), std::string::npos);
}

// Ratio misses count against the limit's value: with NDF/DM at least 45 %
// out of reach, the ration keeps TDN met and misses NDF/DM, reported in the
// figure's own unit.
TEST(Nearest, RatioMissesAreReportedInTheirUnit) {
    Model m = workedCow();
    put(m, 1, kHay, 5);
    put(m, 11, kConcentrate, 5);
    RationLimits l = only({{nTDN, {100.0, 110.0}}, {nDM, {90.0, 105.0}}});
    l.ratios[kRatioNDFDM] = {75.0, std::nullopt};  // hay alone has 68 %
    const Problem p = makeProblem(m, l, {});
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_EQ(s.outcome, Outcome::kNearest);
    ASSERT_FALSE(s.violations.empty());
    const Violation& v = s.violations.back();
    EXPECT_EQ(v.limit, (LimitId{LimitKind::kRatio, kRatioNDFDM, LimitSide::kMin}));
    EXPECT_FALSE(v.percentOfRequirement);
    Model after = m;
    after.ration = rationWith(p, s.amounts);
    Recalculate(after);
    EXPECT_NEAR(v.amount, 75.0 - after.summary[kFigureNDFDM], 1e-9);
    EXPECT_NEAR(v.actual, after.summary[kFigureNDFDM], 1e-9);
    EXPECT_EQ(violationText(v), "NDF/DM " + FormatPattern(v.amount, "0.0") + " ポイント不足 (" +
                                    FormatPattern(after.summary[kFigureNDFDM], "0.0") + "%)");
}

struct TextCase {
    Violation violation;
    const char* text;
};

TEST(Nearest, ViolationTexts) {
    const TextCase cases[] = {
        {{{LimitKind::kNutrient, nTDN, LimitSide::kMin}, 0.0604, 99.58, 14.3}, "TDN 0.06 kg 不足 (要求量の 99.6%)"},
        // DM beyond the intake says how far beyond, as a shortfall does.
        {{{LimitKind::kNutrient, nDM, LimitSide::kMax}, 0.031, 105.15, 21.5}, "DM 0.03 kg 超過 (要求量の 105.2%)"},
        {{{LimitKind::kNutrient, nCP, LimitSide::kMin}, 12.34, 99.5, 2500}, "CP 12.3 g 不足 (要求量の 99.5%)"},
        {{{LimitKind::kNutrient, nME, LimitSide::kMax}, 0.456, 118, 50}, "ME 0.46 Mcal 超過 (要求量の 118.0%)"},
        {{{LimitKind::kRatio, kRatioNR, LimitSide::kMax}, 0.254, std::nullopt, 6.754}, "NR 0.25 超過 (6.75)"},
        // A ratio in % misses by points, beside the figure it has.
        {{{LimitKind::kRatio, kRatioLDMDM, LimitSide::kMin}, 2.04, std::nullopt, 37.96},
         "LDM/DM 2.0 ポイント不足 (38.0%)"},
        {{{LimitKind::kRatio, kRatioNDFDM, LimitSide::kMax}, 5.31, std::nullopt, 43.31},
         "NDF/DM 5.3 ポイント超過 (43.3%)"},
        // A miss of a huge limit once spelt out three hundred digits.
        {{{LimitKind::kNutrient, nTDN, LimitSide::kMin}, 1e300, 99.6, 14.3}, "TDN 1e+300 kg 不足 (要求量の 99.6%)"},
        {{{LimitKind::kNutrient, nCP, LimitSide::kMin}, 5e20, 1e-296, 2500}, "CP 5e+20 g 不足 (要求量の 0.0%)"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(violationText(c.violation), c.text);
    EXPECT_EQ(yenText(1e300), "1e+300");
    EXPECT_EQ(yenText(-2.5e18), "-2.5e+18");
    EXPECT_EQ(priceRangeText({3, 12.5, 1e200}), "12.50 ～ 1e+200 円/kg");
}

// ---------------------------------------------------------------- checks

struct CheckCase {
    const char* name;
    void (*setUp)(Model&, RationLimits&, SlotLimits&);
    Severity severity;
    FieldRef field;
    const char* message;
};

TEST(Checks, EachProblemIsNamed) {
    const CheckCase cases[] = {
        {"body weight 0",
         [](Model& m, RationLimits&, SlotLimits&) { m.cow.BW = 0; },
         Severity::kError,
         {FieldKind::kCow, 0},
         "体重が 0 です"},
        {"nutrient min above max",
         [](Model&, RationLimits& l, SlotLimits&) {
             l.nutrients[nTDN] = LimitRange{110.0, 100.0};
         },
         Severity::kError,
         {FieldKind::kNutrient, nTDN},
         "TDN の下限 110% が上限 100% を超えています"},
        {"ratio min above max",
         [](Model&, RationLimits& l, SlotLimits&) {
             l.ratios[kRatioNR] = {6.0, 4.0};
         },
         Severity::kError,
         {FieldKind::kRatio, kRatioNR},
         "NR の下限 6 が上限 4 を超えています"},
        {"slot min above max",
         [](Model&, RationLimits&, SlotLimits& s) {
             s[11].minKg = 8;
             s[11].maxKg = 5;
         },
         Severity::kError,
         {FieldKind::kSlot, 11},
         "スロット 11 feed 11 の下限 8 kg が上限 5 kg を超えています"},
        {"negative limit",
         [](Model&, RationLimits& l, SlotLimits&) {
             l.nutrients[nCa] = LimitRange{-5.0, {}};
         },
         Severity::kError,
         {FieldKind::kNutrient, nCa},
         "Ca の下限 -5% が負です"},
        {"nutrient limit beyond its scale",
         [](Model&, RationLimits& l, SlotLimits&) {
             l.nutrients[nTDN] = LimitRange{1e101, {}};
         },
         Severity::kError,
         {FieldKind::kNutrient, nTDN},
         "TDN の下限 1e+101% は範囲外です。0% から 1000% にしてください"},
        {"ratio limit beyond its scale",
         [](Model&, RationLimits& l, SlotLimits&) {
             l.ratios[kRatioDMBW] = {std::nullopt, 11.0};
         },
         Severity::kError,
         {FieldKind::kRatio, kRatioDMBW},
         "DM/BW の上限 11% は範囲外です。0% から 10% にしてください"},
        {"slot bound beyond its scale",
         [](Model&, RationLimits&, SlotLimits& s) { s[11].maxKg = 1e300; },
         Severity::kError,
         {FieldKind::kSlot, 11},
         "スロット 11 feed 11 の上限 1e+300 kg は範囲外です。0 kg から 1000 kg にしてください"},
        {"minimum if used beyond its scale",
         [](Model&, RationLimits&, SlotLimits& s) { s[12].minIfUsedKg = 1001; },
         Severity::kError,
         {FieldKind::kSlot, 12},
         "スロット 12 feed 12 の「使うなら最低」1001 kg が正しくありません"},
        {"more feeds than slots",
         [](Model&, RationLimits& l, SlotLimits&) { l.maxFeeds = 21; },
         Severity::kError,
         {FieldKind::kMaxFeeds, 0},
         "飼料数の上限は 1 から 20 にしてください"},
        {"kept amounts over a max",
         [](Model& m, RationLimits&, SlotLimits& s) {
             m.ration[1].Amount = 30;
             s[1].mode = SlotMode::kFixed;
         },
         Severity::kError,
         {FieldKind::kNutrient, nDM},
         "固定した給与量と下限量だけで DM が上限 105% を超えています"},
        {"min that no candidate supplies",
         [](Model& m, RationLimits&, SlotLimits& s) {
             put(m, 13, kLimestone);
             s[1].mode = s[11].mode = s[12].mode = SlotMode::kExcluded;
         },
         Severity::kError,
         {FieldKind::kNutrient, nCP},
         "CP の下限 100% がありますが、CP を含む候補の飼料がありません"},
        {"no candidates",
         [](Model&, RationLimits&, SlotLimits& s) {
             s[1].mode = SlotMode::kFixed;
             s[11].mode = s[12].mode = SlotMode::kExcluded;
         },
         Severity::kError,
         {FieldKind::kSlot, 0},
         "量を決める候補の飼料がありません"},
        {"fewer feeds allowed than fixed",
         [](Model&, RationLimits& l, SlotLimits& s) {
             s[1].mode = s[11].mode = SlotMode::kFixed;
             l.maxFeeds = 1;
         },
         Severity::kError,
         {FieldKind::kMaxFeeds, 0},
         "固定した飼料だけで 2 種類あり、飼料数の上限 1 を超えています"},
        {"candidate without a price",
         [](Model& m, RationLimits&, SlotLimits&) { m.ration[12].PackPrice = 0; },
         Severity::kWarning,
         {FieldKind::kSlot, 12},
         "スロット 12 feed 12 に価格がありません"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = workedCow();
        put(m, 1, kHay, 5);
        put(m, 11, kConcentrate, 5);
        put(m, 12, kSoybean, 1);
        RationLimits limits;
        SlotLimits slots{};
        c.setUp(m, limits, slots);
        const Problem p = makeProblem(m, limits, slots);
        const std::vector<Finding> findings = checkProblem(p);
        ASSERT_FALSE(findings.empty());
        const Finding& f = findings.front();
        EXPECT_EQ(f.severity, c.severity);
        EXPECT_EQ(f.field, c.field);
        EXPECT_NE(f.message.find(c.message), std::string::npos) << f.message;

        const Result<Solution> r = solveLeastCost(p);
        if (c.severity == Severity::kError) {
            EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
            EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
        } else {
            ASSERT_TRUE(r.ok()) << r.message();
            ASSERT_EQ(r->warnings.size(), 1u);
            EXPECT_EQ(r->warnings[0].message, f.message);
        }
    }
}

// A sound problem gives no finding at all.
TEST(Checks, ASoundProblemPasses) {
    EXPECT_TRUE(checkProblem(makeProblem(fixture::fullModel(), fixture::fullLimits(), {})).empty());
}

// ---------------------------------------------------------------- integer extras

// The cheapest ration of at most K feeds, by trying every choice of K feeds
// as a linear problem: what the integer solve must find.
double CheapestWithFeeds(const Model& m, const RationLimits& limits, int k, const std::vector<int>& slots) {
    double best = kInf;
    const int n = static_cast<int>(slots.size());
    for (int mask = 0; mask < (1 << n); ++mask) {
        if (__builtin_popcount(static_cast<unsigned>(mask)) > k) continue;
        SlotLimits s{};
        for (int j = 0; j < n; ++j)
            if (!(mask & (1 << j)))
                s[static_cast<std::size_t>(slots[static_cast<std::size_t>(j)])].mode = SlotMode::kExcluded;
        RationLimits l = limits;
        Problem p = makeProblem(m, l, s);
        if (hasErrors(checkProblem(p))) continue;
        const Result<Solution> r = solveLeastCost(p);
        if (r.ok() && r->outcome == Outcome::kOptimal) best = std::min(best, r->cost);
    }
    return best;
}

TEST(IntegerExtras, AtMostKFeedsIsTheCheapestChoice) {
    Model m = workedCow();
    const std::vector<int> slots = {1, 2, 3, 10, 11, 12, 13, 19};
    for (int slot : slots) fixture::put(m, slot, fixture::kFeeds[static_cast<std::size_t>(slot - 1)], 0);
    RationLimits limits;
    limits.ratios[kRatioLDMDM] = {45.0, std::nullopt};
    const Solution free = Solved(solveLeastCost(makeProblem(m, limits, {})));
    int used = 0;
    for (int slot : slots) used += free.amounts[static_cast<std::size_t>(slot)] > 1e-7;
    ASSERT_GE(used, 4);

    for (int k : {3, 2}) {
        SCOPED_TRACE(k);
        RationLimits l = limits;
        l.maxFeeds = k;
        const Solution s = Solved(solveLeastCost(makeProblem(m, l, {})));
        ASSERT_EQ(s.outcome, Outcome::kOptimal);
        int count = 0;
        for (int slot : slots) count += s.applied[static_cast<std::size_t>(slot)] > 0;
        EXPECT_LE(count, k);
        EXPECT_NEAR(s.cost, CheapestWithFeeds(m, limits, k, slots), 1e-6);
        EXPECT_GT(s.cost, free.cost);
        EXPECT_TRUE(s.sensitivityWithChoiceFixed);
        EXPECT_FALSE(s.shadowPrices.empty());
        EXPECT_TRUE(s.appliedViolations.empty());
    }
}

// A feed either stays out or gets at least its minimum if used.
TEST(IntegerExtras, MinimumIfUsedIsZeroOrAtLeastTheMinimum) {
    const Model m = fixture::fullModel();
    const Solution free = Solved(solveLeastCost(makeProblem(m, fixture::fullLimits(), {})));
    int small = 0;
    for (int i = 1; i <= kSlotCount; ++i)
        if (free.amounts[static_cast<std::size_t>(i)] > 1e-7 && free.amounts[static_cast<std::size_t>(i)] < 2)
            small = i;
    ASSERT_NE(small, 0) << "the fixture feeds some feed below 2 kg";

    SlotLimits slots{};
    for (int i = 1; i <= kSlotCount; ++i) slots[static_cast<std::size_t>(i)].minIfUsedKg = 2;
    const Solution s = Solved(solveLeastCost(makeProblem(m, fixture::fullLimits(), slots)));
    ASSERT_EQ(s.outcome, Outcome::kOptimal);
    for (int i = 1; i <= kSlotCount; ++i) {
        const double a = s.amounts[static_cast<std::size_t>(i)];
        EXPECT_TRUE(a <= 1e-7 || a >= 2 - 1e-7) << i << ": " << a;
        EXPECT_TRUE(s.applied[static_cast<std::size_t>(i)] == 0 || s.applied[static_cast<std::size_t>(i)] >= 2) << i;
    }
    EXPECT_GE(s.cost, free.cost - 1e-9);
    EXPECT_TRUE(s.sensitivityWithChoiceFixed);
}

// The solver libraries write nothing on the terminal, linear or integer.
TEST(IntegerExtras, SolvingIsSilent) {
    RationLimits few = fixture::fullLimits();
    few.maxFeeds = 4;
    for (const RationLimits& l : {fixture::fullLimits(), few}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Result<Solution> r = solveLeastCost(makeProblem(fixture::fullModel(), l, {}));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
    }
}

// ---------------------------------------------------------------- failures

// Failures come without amounts and say why; the feed limits alone can
// contradict each other, which no softening of nutrient limits mends.
TEST(Failures, AreReportedNeverShownAsAResult) {
    Model m = workedCow();
    put(m, 1, kHay, 5);
    put(m, 11, kConcentrate, 5);

    Problem late = makeProblem(m, RationLimits{}, {});
    late.timeLimitSeconds = 0;
    EXPECT_EQ(solveLeastCost(late).kind(), ErrorKind::kTimeOut);
    RationLimits few;
    few.maxFeeds = 1;
    Problem lateInteger = makeProblem(m, few, {});
    lateInteger.timeLimitSeconds = 0;
    EXPECT_EQ(solveLeastCost(lateInteger).kind(), ErrorKind::kTimeOut);

    SlotLimits both{};
    both[1].minKg = 1;
    both[11].minKg = 1;
    const Result<Solution> contradiction = solveLeastCost(makeProblem(m, few, both));
    EXPECT_EQ(contradiction.kind(), ErrorKind::kInfeasible);
    EXPECT_NE(contradiction.message().find("飼料の制限"), std::string::npos);

    Model paid = m;
    paid.ration[11].PackPrice = -50;  // a feed that pays to be fed, without limit
    EXPECT_EQ(solveLeastCost(makeProblem(paid, only({{nTDN, {100.0, {}}}}), {})).kind(), ErrorKind::kUnbounded);

    // A price the solver library cannot take is refused at its door with a
    // message, linear or integer, never an abort of the process.
    Model dear = m;
    dear.ration[11].PackPrice = 1e200;
    for (const RationLimits& l : {RationLimits{}, few}) {
        const Result<Solution> r = solveLeastCost(makeProblem(dear, l, {}));
        EXPECT_EQ(r.kind(), ErrorKind::kSolverFailed);
        EXPECT_NE(r.message().find("計算で扱えない大きさの値"), std::string::npos) << r.message();
    }
}

// The one door to the solver library takes no number it cannot take: COIN-OR
// aborts the process on a bound of 1e100 or more and takes bounds from about
// 1e27 on for infinite (a nearest ration with a 1e50 limit came back
// "infeasible"). Whatever a caller builds, the answer is kOutOfRange.
TEST(Failures, TheSolverNeverReceivesANumberItCannotTake) {
    const double nan = std::nan("");
    const auto lp = [](double rowLower, double cost, double coefficient, double colUpper) {
        LpProblem p;
        p.cost = {1, cost};
        p.colLower = {0, 0};
        p.colUpper = {10, colUpper};
        p.integer = {false, false};
        p.rows.push_back({{{0, 1.0}, {1, coefficient}}, rowLower, kInf});
        return p;
    };
    const struct {
        const char* what;
        LpProblem problem;
    } cases[] = {
        {"row bound 1e101", lp(1e101, 1, 1, kInf)}, {"row bound 1e50", lp(1e50, 1, 1, kInf)},
        {"row bound NaN", lp(nan, 1, 1, kInf)},     {"column bound 1e30", lp(1, 1, 1, 1e30)},
        {"cost 1e200", lp(1, 1e200, 1, kInf)},      {"infinite cost", lp(1, kInf, 1, kInf)},
        {"coefficient 1e16", lp(1, 1, 1e16, kInf)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(solveLp(c.problem).status, LpStatus::kOutOfRange);
        LpProblem integer = c.problem;
        integer.integer = {false, true};
        EXPECT_EQ(solveLp(integer).status, LpStatus::kOutOfRange);
        LpSequence sequence;
        EXPECT_EQ(sequence.solve(lp(1, 1, 1, kInf)).status, LpStatus::kOptimal);
        EXPECT_EQ(sequence.solve(c.problem).status, LpStatus::kOutOfRange);
        EXPECT_EQ(sequence.solve(lp(2, 1, 1, kInf)).status, LpStatus::kOptimal) << "the sequence goes on";
    }
    // Infinite bounds are no bound, and large figures below the cap solve.
    const LpSolution fine = solveLp(lp(-kInf, 1, 1, kInf));
    EXPECT_EQ(fine.status, LpStatus::kOptimal);
    EXPECT_EQ(solveLp(lp(1e9, 1, 1, kInf)).status, LpStatus::kOptimal);
}

}  // namespace
}  // namespace mavrel::planning
