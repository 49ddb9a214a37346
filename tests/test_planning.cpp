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
#include "planning/formulation.h"
#include "planning/leastcost.h"

namespace mavrel::planning {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Values DM .. NDF (% of fresh matter; Ca and P % of DM) and the price per kg.
struct Feed {
    std::array<double, 11> values;
    double price;
};

const Feed kHay{{88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60}, 20};
const Feed kConcentrate{{88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20}, 50};
const Feed kSoybean{{88, 45, 41, 76, 3.35, 2.75, 0.3, 0.6, 6, 9, 13}, 70};
const Feed kSilage{{25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15}, 15};
const Feed kAlfalfa{{88, 17, 12, 52, 2.3, 1.89, 1.4, 0.25, 26, 32, 42}, 70};
const Feed kBeetPulp{{88, 9, 5.5, 66, 2.9, 2.38, 0.7, 0.1, 17, 21, 40}, 45};
const Feed kLimestone{{99, 0, 0, 0, 0, 0, 38, 0, 0, 0, 0}, 30};

void Put(Model& m, int slot, const Feed& f, double amount = 0) {
    RationSlot& s = m.ration[slot];
    s.Name = "feed " + std::to_string(slot);
    for (int k = 0; k < 11; ++k) s.Values[static_cast<std::size_t>(k + 1)] = f.values[static_cast<std::size_t>(k)];
    s.Values[kPrice] = f.price;
    s.Amount = amount;
    s.PackSize = 1;
    s.PackPrice = f.price;
}

// BW 600, parity 3, 30 kg of 3.8 % milk, mid to late lactation: TDN 14.540
// kg, CP 2921.17 g, DM 20.358 kg.
Model WorkedCow() {
    Model m;
    m.cow.BW = 600;
    m.cow.San = 3;
    m.cow.Milk = 30;
    m.cow.Fat = 3.8;
    m.cow.DairyStage = kMidLateLactation;
    return m;
}

RationLimits Only(std::initializer_list<std::pair<int, LimitRange>> nutrients) {
    RationLimits l;
    l.defaults = false;
    for (const auto& [n, r] : nutrients) l.nutrients[static_cast<std::size_t>(n)] = r;
    return l;
}

const Solution& Solved(const Result<Solution>& r) {
    EXPECT_TRUE(r.ok()) << r.message();
    static const Solution none;
    return r.ok() ? *r : none;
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
    Model m = WorkedCow();
    Put(m, 1, kHay, 5);
    Put(m, 11, kConcentrate, 5);
    Put(m, 12, kSoybean, 5);
    const Problem p = makeProblem(m, Only({{nTDN, {100.0, {}}}, {nCP, {100.0, {}}}}), {});
    const Result<Solution> r = solveLeastCost(p);
    const Solution& s = Solved(r);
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
}

}  // namespace
}  // namespace mavrel::planning
