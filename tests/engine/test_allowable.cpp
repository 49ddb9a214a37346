#include "engine/allowable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/calc.h"
#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

using sample::Cow;

void SetSlot(Model& m, int i, std::initializer_list<double> values, double amount) {
    RationSlot& s = m.ration[i];
    s.Name = "feed " + std::to_string(i);
    int k = 1;
    for (double v : values) s.Values[static_cast<std::size_t>(k++)] = v;
    s.Amount = amount;
    s.PackSize = 1;
}

// BW 600, parity 3, 3.8 % fat, mid to late lactation, fed 8 kg hay, 20 kg
// corn silage and 10 kg concentrate: supply DM 20.84 kg, CP 2780 g, DCP
// 1940 g, TDN 14.3 kg, DE 63.0, ME 51.72 Mcal, Ca 122.36 g, P 82.7 g.
Model WorkedExample(double milk = 30) {
    Model m;
    m.cow = Cow(600, 3, milk, 3.8, kMidLateLactation);
    SetSlot(m, 1, {88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60, 60}, 8);
    SetSlot(m, 2, {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15, 15}, 20);
    SetSlot(m, 11, {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20, 50}, 10);
    Recalculate(m);
    return m;
}

double RequirementAt(CowState c, double milk, int n) {
    c.Milk = milk;
    return cowRequirement(c)[static_cast<std::size_t>(n)];
}

// Worked by hand with 600^0.75 = 121.23 and activity a = 1 + 0.04 m / 15:
//   CP(m)  = (547.55 + 71.908 m) a = 2780     ->  0.19176 m² + 73.368 m - 2232.45 = 0, m = 28.33
//   DCP(m) = (328.53 + 46.74 m) a  = 1940     ->  m = 31.28
//   TDN(m) = (3.8989 + 0.318792 m) a = 14.3   ->  0.00085011 m² + 0.329189 m - 10.4011 = 0, m = 29.37
//   DE(m)  = (17.194 + 1.40587 m) a = 63.0    ->  m = 29.33
//   Ca(m)  = (24.316 + 3.06316 m) a = 122.36  ->  m = 29.13
//   P(m)   = (17.16 + 1.746 m) a = 82.7       ->  m = 33.64
//   DM(m)  = 8.4112 + 0.41055 x 0.97 m = 20.84 (no activity factor) -> m = 31.21
// CP is the smallest: the ration carries 28.33 kg of milk.
TEST(AllowableMilk, HandCheckedCowAndRation) {
    const Model m = WorkedExample();
    const Result<AllowableMilk> a = allowableMilk(m);
    ASSERT_TRUE(a) << a.message();

    const struct {
        int n;
        double milk;
    } hand[] = {{nCP, 28.33}, {nDCP, 31.28}, {nTDN, 29.37}, {nDE, 29.33}, {nCa, 29.13}, {nP, 33.64}, {nDM, 31.21}};
    for (const auto& h : hand) {
        SCOPED_TRACE(h.n);
        EXPECT_EQ(a->figure[static_cast<std::size_t>(h.n)].kind, AllowableFigure::kWithin);
        EXPECT_NEAR(a->figure[static_cast<std::size_t>(h.n)].milk, h.milk, 0.011);
    }
    EXPECT_EQ(a->limiting, nCP);
    EXPECT_EQ(allowableMilkText(a->figure[nCP]), "28.33");

    // At each figure, the engine's requirement equals the supply.
    for (int n = nDM; n <= nP; ++n) {
        SCOPED_TRACE(n);
        const double supply = m.balance.at(n, kSupply);
        EXPECT_NEAR(RequirementAt(m.cow, a->figure[static_cast<std::size_t>(n)].milk, n), supply, 0.001 * supply);
    }
}

// The figure does not depend on the yield the cow is entered with.
TEST(AllowableMilk, IndependentOfTheEnteredYield) {
    const Result<AllowableMilk> at30 = allowableMilk(WorkedExample(30));
    const Result<AllowableMilk> at10 = allowableMilk(WorkedExample(10));
    ASSERT_TRUE(at30 && at10);
    for (int n = nDM; n <= nP; ++n)
        EXPECT_NEAR(at30->figure[static_cast<std::size_t>(n)].milk, at10->figure[static_cast<std::size_t>(n)].milk,
                    1e-6);
}

// For cows that bring in every milk-dependent term (activity on and off a TMR,
// the growth allowance of young cows, the week factor, a dry cow's factor,
// pregnancy), each figure is where the requirement crosses the supply: covered
// 0.01 kg below it, short 0.01 kg above it.
TEST(AllowableMilk, FigureIsWhereTheRequirementCrossesTheSupply) {
    const CowState cows[] = {
        Cow(600, 3, 30, 3.8, kMidLateLactation),
        Cow(600, 1, 30, 3.8, kMidLateLactation, 0, 0, 1),
        Cow(550, 2, 35, 4.2, kEarlyLactation, 0, 0, 0, 20),
        Cow(650, 3, 0, 3.0, kDry, 2, 2),
        Cow(650, 4, 0, 3.5, kDry, 0),
        Cow(700, 5, 20, 0, kMidLateLactation, 1, 3, 1),
    };
    Model m = WorkedExample();
    for (const CowState& cow : cows) {
        SCOPED_TRACE(testing::Message() << "BW " << cow.BW << " San " << cow.San << " stage " << cow.DairyStage);
        m.cow = cow;
        Recalculate(m);
        const Result<AllowableMilk> a = allowableMilk(m);
        ASSERT_TRUE(a) << a.message();
        for (int n = nDM; n <= nP; ++n) {
            SCOPED_TRACE(n);
            const AllowableFigure& f = a->figure[static_cast<std::size_t>(n)];
            const double supply = m.balance.at(n, kSupply);
            ASSERT_EQ(f.kind, AllowableFigure::kWithin);
            if (f.milk > 0.01) {
                EXPECT_LE(RequirementAt(cow, f.milk - 0.01, n), supply);
            }
            EXPECT_GT(RequirementAt(cow, f.milk + 0.01, n), supply);
            EXPECT_NEAR(RequirementAt(cow, f.milk, n), supply, 0.001 * supply);
        }
    }
}

TEST(AllowableMilk, RationShortOfMaintenance) {
    Model m;
    m.cow = Cow(600, 3, 30, 3.8, kMidLateLactation);
    SetSlot(m, 1, {88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60, 60}, 2);
    Recalculate(m);
    const Result<AllowableMilk> a = allowableMilk(m);
    ASSERT_TRUE(a);
    for (int n = nDM; n <= nP; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(a->figure[static_cast<std::size_t>(n)].kind, AllowableFigure::kBelowMaintenance);
        EXPECT_EQ(a->figure[static_cast<std::size_t>(n)].milk, 0);
        EXPECT_EQ(allowableMilkText(a->figure[static_cast<std::size_t>(n)]), "0 (維持に不足)");
        EXPECT_EQ(allowableReason(a->figure[static_cast<std::size_t>(n)]), "below_maintenance");
    }
    EXPECT_EQ(a->limiting, nCP) << "the first of equals";
}

// A first-calf heifer's ration that covers maintenance but not the growth
// allowance that starts with the first drop of milk carries 0 kg, and that is
// not a shortfall of maintenance.
TEST(AllowableMilk, MaintenanceCoveredButNotTheGrowthOfAMilkingHeifer) {
    const CowState heifer = Cow(600, 1, 30, 3.8, kMidLateLactation);
    NutrientAmounts supply = cowRequirement(Cow(600, 1, 0, 3.8, kMidLateLactation));
    for (double& s : supply) s *= 1.1;  // growth adds 30 %
    const Result<AllowableMilk> a = allowableMilk(heifer, supply);
    ASSERT_TRUE(a);
    for (int n = nCP; n <= nP; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(a->figure[static_cast<std::size_t>(n)].kind, AllowableFigure::kWithin);
        EXPECT_EQ(a->figure[static_cast<std::size_t>(n)].milk, 0);
        EXPECT_EQ(allowableMilkText(a->figure[static_cast<std::size_t>(n)]), "0.00");
        // The JSON says which 0 this is.
        EXPECT_EQ(allowableReason(a->figure[static_cast<std::size_t>(n)]), "growth_allowance");
    }
    // A mature cow whose maintenance is just covered has nothing left for
    // milk, and no growth allowance to blame.
    const CowState mature = Cow(600, 3, 30, 3.8, kMidLateLactation);
    const Result<AllowableMilk> b = allowableMilk(mature, cowRequirement(Cow(600, 3, 0, 3.8, kMidLateLactation)));
    ASSERT_TRUE(b);
    EXPECT_EQ(allowableReason(b->figure[nTDN]), "yield");
}

TEST(AllowableMilk, AboveOneHundredKilograms) {
    Model m = WorkedExample();
    // A great deal of a mineral: only Ca (and the DM it brings) is plenty.
    SetSlot(m, 3, {99, 0, 0, 0, 0, 0, 38, 0, 0, 0, 0, 30}, 3);
    Recalculate(m);
    Result<AllowableMilk> a = allowableMilk(m);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->figure[nCa].kind, AllowableFigure::kAbove);
    EXPECT_EQ(allowableMilkText(a->figure[nCa]), "> 100");
    EXPECT_EQ(a->figure[nCP].kind, AllowableFigure::kWithin);
    EXPECT_EQ(a->limiting, nCP);

    // Everything plentiful: no nutrient limits within the range.
    NutrientAmounts plenty{};
    for (int n = nDM; n <= nP; ++n) plenty[static_cast<std::size_t>(n)] = 1e6;
    a = allowableMilk(m.cow, plenty);
    ASSERT_TRUE(a);
    for (int n = nDM; n <= nP; ++n) EXPECT_EQ(a->figure[static_cast<std::size_t>(n)].kind, AllowableFigure::kAbove);
    EXPECT_EQ(a->limiting, 0);
}

TEST(AllowableMilk, CowTheCalculationCannotUseIsAnError) {
    NutrientAmounts supply{};
    for (double bw : {0.0, -600.0, std::numeric_limits<double>::quiet_NaN()}) {
        const Result<AllowableMilk> a = allowableMilk(Cow(bw, 3, 30, 3.8, kMidLateLactation), supply);
        ASSERT_FALSE(a) << bw;
        EXPECT_EQ(a.kind(), ErrorKind::kBadInput);
        EXPECT_NE(a.message().find("許容乳量"), std::string::npos);
    }
    supply[nTDN] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(allowableMilk(Cow(600, 3, 30, 3.8, kMidLateLactation), supply));
}

TEST(AllowableMilk, LinesMarkTheLimitingNutrient) {
    const Result<AllowableMilk> a = allowableMilk(WorkedExample());
    ASSERT_TRUE(a);
    const std::vector<std::string> lines = allowableMilkLines(*a);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "許容乳量 (kg/日)");
    EXPECT_EQ(lines[1], "CP   28.33  ← 制限養分");
    EXPECT_EQ(lines[3].rfind("TDN  29.37", 0), 0u) << lines[3];
    EXPECT_EQ(lines[3].find("制限"), std::string::npos);
    EXPECT_EQ(lines[8], "乾物摂取量に見合う乳量 31.21");
}

TEST(AllowableMilk, PanelCellsMarkOnlyTheLimitingNutrient) {
    const Result<AllowableMilk> a = allowableMilk(WorkedExample());
    ASSERT_TRUE(a);
    const struct {
        int row;
        const char* cell;
    } cases[] = {{nDM, "31.21"}, {nCP, "28.33*"}, {nTDN, "29.37"}, {nP, "33.64"}, {0, ""}, {nP + 1, ""}};
    for (const auto& c : cases) EXPECT_EQ(allowableMilkMarkedCell(*a, c.row), c.cell) << c.row;

    // Short of maintenance everywhere: the first of equals carries the mark.
    Model m;
    m.cow = Cow(600, 3, 30, 3.8, kMidLateLactation);
    SetSlot(m, 1, {88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60, 60}, 2);
    Recalculate(m);
    const Result<AllowableMilk> shortOf = allowableMilk(m);
    ASSERT_TRUE(shortOf);
    EXPECT_EQ(allowableMilkMarkedCell(*shortOf, nCP), "維持不足*");
    EXPECT_EQ(allowableMilkMarkedCell(*shortOf, nDCP), "維持不足");
}

}  // namespace
}  // namespace mavrel
