// The milk-yield sweep: every yield's least cost is the one a separate
// optimise run finds for the cow at that yield, yields without a ration stay
// in the sweep marked, the cost figures follow from the costs, and bad ranges
// are refused with a message that names the box.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "engine/calc.h"
#include "planning/leastcost.h"
#include "planning/sweep.h"
#include "tests/support/planningfixture.h"

namespace mavrel::planning {
namespace {

using Feed = fixture::Priced;
using fixture::kConcentrate;
using fixture::kHay;
using fixture::kSilage;
using fixture::only;
using fixture::put;
using fixture::workedCow;

SweepRequest Request(const Model& m, const RationLimits& limits, SweepRange range,
                     std::optional<double> price = std::nullopt, const SlotLimits& slots = {}) {
    SweepRequest r;
    r.cow = m.cow;
    r.ration = m.ration;
    r.limits = limits;
    r.slots = slots;
    r.range = range;
    r.milkPrice = price;
    return r;
}

Sweep Swept(const SweepRequest& request) {
    const Result<Sweep> r = sweepMilkYield(request);
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? *r : Sweep{};
}

// What `optimise` does for the design with the cow at this yield.
Result<Solution> OptimiseAt(Model m, double milk, const RationLimits& limits, const SlotLimits& slots = {}) {
    m.cow.Milk = milk;
    return solveLeastCost(makeProblem(m, limits, slots));
}

// ---------------------------------------------------------------- one optimise per yield

// Twenty candidates under limits on every nutrient and four ratios, 10 to 50
// kg by 1: each yield's status, amounts and cost are those of a separate
// solve for the cow at that yield, and the sufficiencies are the main
// window's for the ration unchanged at that yield.
TEST(Sweep, EachYieldIsASeparateOptimise) {
    const Model m = fixture::fullModel();
    const RationLimits limits = fixture::fullLimits();
    const Sweep s = Swept(Request(m, limits, {}));
    ASSERT_EQ(s.points.size(), 41u);
    EXPECT_EQ(s.currentMilk, 30);
    int optimal = 0, infeasible = 0;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const SweepPoint& p = s.points[i];
        EXPECT_EQ(p.milk, 10.0 + static_cast<double>(i));
        const Result<Solution> alone = OptimiseAt(m, p.milk, limits);
        ASSERT_TRUE(alone.ok()) << alone.message();
        if (alone->outcome == Outcome::kOptimal) {
            ++optimal;
            ASSERT_EQ(p.status, SweepStatus::kOptimal) << p.milk;
            EXPECT_NEAR(p.cost, alone->cost, 1e-7 * alone->cost) << p.milk;
            Model at = m;
            at.cow.Milk = p.milk;
            EXPECT_TRUE(findViolations(makeProblem(at, limits, {}), p.amounts).empty()) << p.milk;
        } else {
            ++infeasible;
            EXPECT_EQ(p.status, SweepStatus::kInfeasible) << p.milk;
            EXPECT_FALSE(p.misses.empty()) << p.milk;
        }

        Model at = m;
        at.cow.Milk = p.milk;
        Recalculate(at);
        for (int n = nDM; n <= nP; ++n)
            EXPECT_EQ(p.sufficiency[static_cast<std::size_t>(n)], at.balance.at(n, kSufficiency)) << p.milk;
    }
    // The fixture is meant to show both.
    EXPECT_GT(optimal, 0);
    EXPECT_GT(infeasible, 0);
}

// The series behind the sweep starts each solve from the last one and still
// finds what a solve from nothing finds, up and down the yields and across
// yields without a ration.
TEST(Sweep, ASeriesOfSolvesEndsWhereSeparateSolvesEnd) {
    const Model m = fixture::fullModel();
    const RationLimits limits = fixture::fullLimits();
    const Problem base = makeProblem(m, limits, {});
    LeastCostSeries series;
    int solved = 0;
    for (const double milk : {20.0, 21.0, 22.5, 35.0, 45.0, 36.0, 30.0, 12.0, 39.0}) {
        CowState cow = m.cow;
        cow.Milk = milk;
        const Problem p = problemForCow(base, cow);
        const Result<Solution> warm = series.solve(p);
        const Result<Solution> cold = solveLeastCost(p);
        ASSERT_TRUE(warm.ok() && cold.ok()) << milk;
        ASSERT_EQ(warm->outcome, cold->outcome) << milk;
        EXPECT_NEAR(warm->cost, cold->cost, 1e-7 * cold->cost) << milk;
        if (warm->outcome == Outcome::kOptimal) {
            EXPECT_TRUE(warm->violations.empty()) << milk;
            ++solved;
        }
        // No explanation and no rounding: the sweep needs neither.
        EXPECT_TRUE(warm->shadowPrices.empty());
        EXPECT_EQ(warm->applied, warm->amounts);
    }
    EXPECT_GE(solved, 6);
    EXPECT_GE(series.warmStarts(), 6);
}

// ---------------------------------------------------------------- cost figures

// One feed and one limit: TDN at least 100 % from a concentrate of 75 % TDN
// at 50 yen/kg. The least cost is 50 / 0.75 yen per kg of TDN required: for
// the worked cow at 30 kg, 14.540 kg of TDN, 969.33 yen, 32.31 yen per kg of
// milk and, at 100 yen/kg of milk, 3000 - 969.33 = 2030.67 yen a day. The
// marginal cost between two yields is the cost of the TDN the requirement
// gains between them.
TEST(Sweep, CostFiguresFollowTheRequirement) {
    Model m = workedCow();
    put(m, 11, kConcentrate, 5);
    const Sweep s = Swept(Request(m, only({{nTDN, {100.0, {}}}}), {20, 40, 5}, 100.0));
    ASSERT_EQ(s.points.size(), 5u);
    ASSERT_EQ(s.milkPrice, 100.0);

    const SweepPoint& at30 = s.points[2];
    ASSERT_EQ(at30.milk, 30);
    ASSERT_EQ(at30.status, SweepStatus::kOptimal);
    EXPECT_NEAR(at30.amounts[11], 14.540 / 0.75, 0.001);
    EXPECT_NEAR(at30.cost, 969.33, 0.04);
    EXPECT_NEAR(*at30.costPerKgMilk, 32.31, 0.002);
    EXPECT_NEAR(*at30.incomeOverFeedCost, 2030.67, 0.04);

    const auto tdnAt = [&m](double milk) {
        CowState c = m.cow;
        c.Milk = milk;
        return cowRequirement(c)[nTDN];
    };
    EXPECT_FALSE(s.points[0].marginalCostPerKgMilk);
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const SweepPoint& p = s.points[i];
        ASSERT_EQ(p.status, SweepStatus::kOptimal);
        EXPECT_NEAR(p.cost, 50 / 0.75 * tdnAt(p.milk), 1e-6);
        EXPECT_NEAR(*p.costPerKgMilk, p.cost / p.milk, 1e-12);
        EXPECT_NEAR(*p.incomeOverFeedCost, 100 * p.milk - p.cost, 1e-9);
        if (i == 0) continue;
        const double before = s.points[i - 1].milk;
        EXPECT_NEAR(*p.marginalCostPerKgMilk, 50 / 0.75 * (tdnAt(p.milk) - tdnAt(before)) / (p.milk - before), 1e-6);
        // Milk costs more feed per kg as the activity allowance grows.
        EXPECT_GT(*p.marginalCostPerKgMilk, 0);
    }

    // Without a price there is no income figure; the rest stays.
    const Sweep noPrice = Swept(Request(m, only({{nTDN, {100.0, {}}}}), {20, 40, 5}));
    EXPECT_FALSE(noPrice.milkPrice);
    EXPECT_FALSE(noPrice.points[2].incomeOverFeedCost);
    EXPECT_EQ(noPrice.points[2].cost, at30.cost);
    // At 0 kg of milk there is a cost but no cost per kg of milk.
    const Sweep fromZero = Swept(Request(m, only({{nTDN, {100.0, {}}}}), {0, 2, 1}, 0.0));
    ASSERT_EQ(fromZero.points[0].status, SweepStatus::kOptimal);
    EXPECT_FALSE(fromZero.points[0].costPerKgMilk);
    EXPECT_NEAR(*fromZero.points[0].incomeOverFeedCost, -fromZero.points[0].cost, 1e-12);
}

// ---------------------------------------------------------------- yields without a ration

// Hay and silage alone cannot carry a high yield within DM 105 %: those
// yields stay in the sweep, marked with what the nearest ration misses, and
// no cost figure runs across them.
TEST(Sweep, YieldsWithoutARationAreMarkedNotSkipped) {
    Model m = workedCow();
    put(m, 1, kHay, 8);
    put(m, 2, kSilage, 20);
    const Sweep s = Swept(Request(m, only({{nDM, {90.0, 105.0}}, {nTDN, {100.0, {}}}}), {5, 45, 5}, 100.0));
    ASSERT_EQ(s.points.size(), 9u);
    std::size_t firstShort = s.points.size();
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const SweepPoint& p = s.points[i];
        EXPECT_EQ(p.milk, 5.0 * static_cast<double>(i + 1));
        const Result<Solution> alone = OptimiseAt(m, p.milk, only({{nDM, {90.0, 105.0}}, {nTDN, {100.0, {}}}}));
        ASSERT_TRUE(alone.ok());
        EXPECT_EQ(p.status == SweepStatus::kOptimal, alone->outcome == Outcome::kOptimal) << p.milk;
        if (p.status == SweepStatus::kOptimal) {
            EXPECT_EQ(firstShort, s.points.size()) << "a ration again after none, at " << p.milk;
            continue;
        }
        firstShort = std::min(firstShort, i);
        EXPECT_EQ(p.status, SweepStatus::kInfeasible);
        EXPECT_FALSE(p.costPerKgMilk);
        EXPECT_FALSE(p.incomeOverFeedCost);
        EXPECT_FALSE(p.marginalCostPerKgMilk);
        ASSERT_FALSE(p.misses.empty());
        EXPECT_NE(sweepPointNote(p).find("不足"), std::string::npos) << sweepPointNote(p);
        // The sufficiency of the ration as it stands is there all the same.
        EXPECT_GT(p.sufficiency[nTDN], 0);
    }
    ASSERT_GT(firstShort, 0u);
    ASSERT_LT(firstShort, s.points.size());
    // No marginal cost from a yield without a ration to one with (nor back).
    if (firstShort + 1 < s.points.size()) {
        EXPECT_FALSE(s.points[firstShort + 1].marginalCostPerKgMilk);
    }
    if (firstShort > 1) {
        EXPECT_TRUE(s.points[firstShort - 1].marginalCostPerKgMilk);
    }
}

// Soybean meal fixed at 4 kg (1800 g CP) and rolled corn free under CP at
// most 130 % and TDN at least 100 %. At 10 kg of milk the soybean meal alone
// is over the CP maximum (about 1690 g): the checks refuse that yield, which
// is marked with their message. At 15 kg the corn the TDN needs takes CP over
// it again (a nearest ration); at 20 kg a ration fits. Refusals that hold at
// every yield refuse the whole sweep.
TEST(Sweep, RefusedAtSomeYieldsOrAtAll) {
    const Feed soybean{{88, 45, 41, 76, 3.35, 2.75, 0.3, 0.6, 6, 9, 13}, 70};
    const Feed corn{{86, 8, 6.5, 80, 3.5, 2.9, 0.03, 0.3, 2, 3, 9}, 42};
    Model m = workedCow();
    put(m, 11, soybean, 4);
    put(m, 12, corn);
    SlotLimits slots{};
    slots[11].mode = SlotMode::kFixed;
    const RationLimits limits = only({{nCP, {{}, 130.0}}, {nTDN, {100.0, {}}}});
    const Sweep s = Swept(Request(m, limits, {10, 20, 5}, std::nullopt, slots));
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[0].status, SweepStatus::kInfeasible);
    EXPECT_TRUE(s.points[0].misses.empty());
    EXPECT_NE(sweepPointNote(s.points[0]).find("固定した給与量と下限量だけで CP が上限 130% を超えています"),
              std::string::npos)
        << sweepPointNote(s.points[0]);
    EXPECT_EQ(s.points[1].status, SweepStatus::kInfeasible);
    EXPECT_NE(sweepPointNote(s.points[1]).find("CP"), std::string::npos) << sweepPointNote(s.points[1]);
    EXPECT_EQ(s.points[2].status, SweepStatus::kOptimal);
    EXPECT_NEAR(s.points[2].amounts[11], 4, 1e-12);

    struct Case {
        const char* what;
        void (*setUp)(Model&, RationLimits&);
        const char* message;
    };
    const Case cases[] = {
        {"no feed at all", [](Model& m, RationLimits&) { m.ration = {}; }, "候補の飼料がありません"},
        {"a min above its max",
         [](Model&, RationLimits& l) {
             l.nutrients[nCP] = LimitRange{120.0, 110.0};
         },
         "CP の下限 120% が上限 110% を超えています"},
        {"no body weight", [](Model& m, RationLimits&) { m.cow.BW = 0; }, "体重"},
    };
    for (const Case& c : cases) {
        Model bad = m;
        RationLimits l = limits;
        c.setUp(bad, l);
        const Result<Sweep> r = sweepMilkYield(Request(bad, l, {10, 20, 5}, std::nullopt, slots));
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.kind(), ErrorKind::kBadInput) << c.what;
        EXPECT_NE(r.message().find(c.message), std::string::npos) << c.what << ": " << r.message();
    }
}

// ---------------------------------------------------------------- the range

TEST(Sweep, YieldsCoverTheRangeToItsEnd) {
    struct Case {
        SweepRange range;
        std::vector<double> yields;
    };
    const Case cases[] = {
        {{10, 12, 0.75}, {10, 10.75, 11.5, 12}},
        {{0, 0.3, 0.1}, {0, 0.1, 0.2, 0.3}},
        {{25, 26, 1}, {25, 26}},
        {{0, 99.5, 0.5}, {}},  // 200 yields, the most allowed
    };
    for (const Case& c : cases) {
        const Result<std::vector<double>> r = sweepYields(c.range);
        ASSERT_TRUE(r.ok()) << r.message();
        if (c.yields.empty()) {
            EXPECT_EQ(r->size(), 200u);
            EXPECT_EQ(r->back(), 99.5);
        } else {
            EXPECT_EQ(*r, c.yields);
        }
    }
    EXPECT_EQ(sweepYields({})->size(), 41u);
}

TEST(Sweep, BadInputIsRefusedNamingTheBox) {
    const double nan = std::nan("");
    struct Case {
        SweepRange range;
        std::optional<double> price;
        SweepField field;
        const char* message;
    };
    const Case cases[] = {
        {{30, 30, 1}, {}, SweepField::kTo, "終了乳量 30 kg が開始乳量 30 kg より大きくありません"},
        {{40, 10, 1}, {}, SweepField::kTo, "終了乳量 10 kg が開始乳量 40 kg より大きくありません"},
        {{10, 50, 0}, {}, SweepField::kStep, "刻み 0 kg が 0 以下です"},
        {{10, 50, -1}, {}, SweepField::kStep, "刻み -1 kg が 0 以下です"},
        {{0, 100, 0.5}, {}, SweepField::kStep, "200 点を超えます"},   // 201 on the steps
        {{0, 99.6, 0.5}, {}, SweepField::kStep, "200 点を超えます"},  // 200 and the end
        {{10, 50, 1e-12}, {}, SweepField::kStep, "200 点を超えます"},
        {{-5, 50, 1}, {}, SweepField::kFrom, "開始乳量 -5 kg が負です"},
        {{10, 120, 1}, {}, SweepField::kTo, "終了乳量 120 kg が大きすぎます"},
        {{nan, 50, 1}, {}, SweepField::kFrom, "開始乳量が数ではありません"},
        {{10, 50, 1}, -1.0, SweepField::kMilkPrice, "乳価 -1 円/kg が負です"},
        {{10, 50, 1}, nan, SweepField::kMilkPrice, "乳価が数ではありません"},
        {{10, 50, 1},
         1e308,
         SweepField::kMilkPrice,
         "乳価 1e+308 円/kg が大きすぎます。10000 円/kg 以下にしてください"},
        {{10, 50, 1}, 10000.5, SweepField::kMilkPrice, "乳価 10000.5 円/kg が大きすぎます"},
    };
    const Model m = fixture::fullModel();
    for (const Case& c : cases) {
        const std::optional<SweepFault> fault = checkSweepInput(c.range, c.price);
        ASSERT_TRUE(fault) << c.message;
        EXPECT_EQ(fault->field, c.field) << c.message;
        EXPECT_NE(fault->message.find(c.message), std::string::npos) << fault->message;
        // The sweep refuses it with the same words and computes nothing.
        const Result<Sweep> r = sweepMilkYield(Request(m, fixture::fullLimits(), c.range, c.price));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
        EXPECT_EQ(r.message(), fault->message);
    }
    EXPECT_FALSE(checkSweepInput({}, 0.0));
    EXPECT_FALSE(checkSweepInput({}, 10000.0));
}

// Limits beyond their scale (a settings file of another version, a caller
// that skipped the boxes) are refused for the whole sweep before any yield
// reaches the solver, which would abort the process on them.
TEST(Sweep, LimitsBeyondTheirScaleAreRefused) {
    RationLimits limits = fixture::fullLimits();
    limits.nutrients[nTDN] = LimitRange{1e101, std::nullopt};
    limits.ratios[kRatioNR] = {std::nullopt, 1e300};
    const Result<Sweep> r = sweepMilkYield(Request(fixture::fullModel(), limits, {}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
    EXPECT_NE(r.message().find("TDN の下限 1e+101% は範囲外です"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("NR の上限 1e+300 は範囲外です"), std::string::npos) << r.message();
    EXPECT_LT(r.message().size(), 400u);
}

TEST(Sweep, StopsWhenAsked) {
    std::atomic<bool> stop{true};
    const Result<Sweep> r = sweepMilkYield(Request(fixture::fullModel(), fixture::fullLimits(), {}), &stop);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->stopped);
    EXPECT_TRUE(r->points.empty());
}

}  // namespace
}  // namespace mavrel::planning
