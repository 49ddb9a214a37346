/*
 * Checks the ration engine against hand-worked and printed figures: each test fills a Model's cow
 * and ration slots, calls Recalculate, then reads the balance table (nutrient row by requirement,
 * supply and sufficiency column), the aux table (basal, production and total part by index),
 * summary and mix. WeekFactor, ComputeDailyCost and PricePerKg are also tested on their own.
 * Results are only valid after Recalculate runs on the current inputs, and several tests run it
 * twice on one Model to prove that nothing from the earlier call survives. Foreign-input tests
 * feed zero, negative, NaN, infinite and oversized values and expect every result to stay finite.
 */
#include "engine/calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

// Marks requirement figures that a case does not give, and serves as unusable foreign input.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Half a unit of the last printed decimal place, with a little room for the
// rounding of the printed figure itself.
double Tolerance(int decimals) { return 0.6 * std::pow(10.0, -decimals); }

// One computed value and the figure it should print as; decimals picks the tolerance, so 2
// decimals allows 0.006.
struct Expected {
    const char* what;
    double actual;
    double printed;
    int decimals;
};

// Each comparison runs under its own trace, so a failure names the figure rather than only the
// line.
void ExpectFigures(std::initializer_list<Expected> figures) {
    for (const auto& f : figures) {
        SCOPED_TRACE(f.what);
        EXPECT_NEAR(f.actual, f.printed, Tolerance(f.decimals));
    }
}

using sample::Cow;

// BW 600, parity 3, 30 kg of 3.8 % milk, mid to late lactation.
CowState FirstCow() { return Cow(600, 3, 30, 3.8, kMidLateLactation, 0); }

// Listed values go into Values[1], Values[2] and so on, leaving Values[0] as it was; the amount,
// pack size and pack price are set separately.
void SetSlot(Model& m, int i, std::initializer_list<double> values, double amount, double packSize, double packPrice) {
    RationSlot& s = m.ration[i];
    s.Name = "feed " + std::to_string(i);
    int k = 1;
    for (double v : values) s.Values[static_cast<std::size_t>(k++)] = v;
    s.Amount = amount;
    s.PackSize = packSize;
    s.PackPrice = packPrice;
}

// The three-slot ration fed to the first cow.
void ThreeSlotRation(Model& m) {
    // Pack size 1 makes the price per kg equal the pack price, while slot 11 sells 20 kg for 1000,
    // i.e. 50 per kg, so the daily cost is 8 x 60 + 20 x 15 + 10 x 50 = 1280.
    SetSlot(m, 1, {88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60, 60}, 8, 1, 60);
    SetSlot(m, 2, {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15, 15}, 20, 1, 15);
    SetSlot(m, 11, {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20, 50}, 10, 20, 1000);
}

// Scans every cell, index 0 and row 0 included, since foreign input must not leave a NaN or
// infinity anywhere.
void ExpectAllFinite(const Model& m) {
    for (int n = 0; n <= 8; ++n)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(m.balance.at(n, c))) << n << "," << c;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(m.aux.at(p, i))) << p << "," << i;
    for (double v : m.summary) EXPECT_TRUE(std::isfinite(v));
    for (float v : m.mix) EXPECT_TRUE(std::isfinite(v));
}

// Every cow-dependent result and every per-feed figure is 0.
void ExpectResultsCleared(const Model& m) {
    // summary[0] and mix[0] are left out: the cost and the total fed do not depend on the cow.
    for (int n = nDM; n <= nP; ++n)
        for (int c = kRequirement; c <= kSufficiency; ++c) EXPECT_EQ(m.balance.at(n, c), 0) << n << "," << c;
    for (int p = kBasal; p <= kTotal; ++p)
        for (int i = kNR; i <= kDCPW; ++i) EXPECT_EQ(m.aux.at(p, i), 0) << p << "," << i;
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(m.summary[static_cast<std::size_t>(i)], 0) << i;
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(m.mix[static_cast<std::size_t>(i)], 0) << i;
}

// ---------------------------------------------------------------- requirement

struct RequirementCase {
    const char* name;
    CowState cow;
    // DM, CP, DCP, TDN, DE, ME, Ca, P as printed; NaN where not given.
    double figure[9];
    int decimals[9];
};

// Only the requirement column is read; a NaN figure paired with 0 decimals marks a value not
// worked for that case.
TEST(Requirement, WorkedCows) {
    const double x = kNaN;
    const RequirementCase cases[] = {
        {"lactating, parity 3",
         FirstCow(),
         {0, 20.358, 2921.17, 1869.20, 14.540, 64.120, 52.578, 125.51, 75.10},
         {0, 3, 2, 2, 3, 3, 3, 2, 2}},
        {"first parity, TMR",
         Cow(600, 1, 30, 3.8, kMidLateLactation, 0, 0, 1),
         {0, 20.358, 3069.89, 1957.35, 15.656, 69.045, 56.617, 132.15, 79.92},
         {0, 3, 2, 2, 3, 3, 3, 2, 2}},
        {"dry, close to calving",
         Cow(650, 3, 0, 0, kDry, 2, 0),
         {0, 8.864, 989.44, 593.86, 6.030, 26.608, 21.821, 46.04, 27.61},
         {0, 3, 2, 2, 3, 3, 3, 2, 2}},
        {"dry, far from calving",
         Cow(650, 3, 0, 0, kDry, 0, 0),
         {0, 8.864, 581.44, x, 4.554, 20.084, 16.469, x, x},
         {0, 3, 2, 0, 3, 3, 3, 0, 0}},
        {"early lactation, day 75",
         Cow(600, 3, 35, 3.5, kEarlyLactation, 0, 0, 0, 75),
         {0, 21.392, x, x, x, x, x, x, x},
         {0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"early lactation, day 76",
         Cow(600, 3, 35, 3.5, kEarlyLactation, 0, 0, 0, 76),
         {0, 21.703, x, x, x, x, x, x, x},
         {0, 3, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.cow = c.cow;
        Recalculate(m);
        for (int n = nDM; n <= nP; ++n) {
            // Index 0 of the figure arrays is unused, so the loop starts at nDM.
            if (std::isnan(c.figure[n])) continue;
            SCOPED_TRACE(n);
            EXPECT_NEAR(m.balance.at(n, kRequirement), c.figure[n], Tolerance(c.decimals[n]));
        }
        // A value that survives a round trip through float unchanged is held in single precision.
        EXPECT_EQ(m.balance.at(nME, kRequirement),
                  static_cast<double>(static_cast<float>(m.balance.at(nME, kRequirement))))
            << "ME requirement is held in single precision";
    }
}

TEST(Requirement, WeekOfLactationOnlyChangesDryMatter) {
    Model day75, day76;
    day75.cow = Cow(600, 3, 35, 3.5, kEarlyLactation, 0, 0, 0, 75);
    day76.cow = day75.cow;
    day76.cow.Dafter = 76;
    Recalculate(day75);
    Recalculate(day76);
    // 0.985685 is the week factor for days 70 to 75; from day 76 the factor is 1, so only DM moves
    // and the other nutrients stay exactly equal.
    EXPECT_NEAR(day75.balance.at(nDM, kRequirement) / day76.balance.at(nDM, kRequirement), 0.985685, 1e-6);
    for (int n = nCP; n <= nP; ++n)
        EXPECT_EQ(day75.balance.at(n, kRequirement), day76.balance.at(n, kRequirement)) << n;
}

TEST(WeekFactor, FollowsTheWeekOfLactation) {
    struct Week {
        int firstDay, lastDay;
        double factor;
    };
    // Weeks run in 7-day blocks from day 0; the last block, days 70 to 75, is only six days long.
    const Week weeks[] = {
        {0, 6, 0.786345},   {7, 13, 0.830678},  {14, 20, 0.867749}, {21, 27, 0.898248},
        {28, 34, 0.922865}, {35, 41, 0.942290}, {42, 48, 0.957213}, {49, 55, 0.968324},
        {56, 62, 0.976313}, {63, 69, 0.981870}, {70, 75, 0.985685},
    };
    for (const auto& w : weeks) {
        for (int day = w.firstDay; day <= w.lastDay; ++day) {
            SCOPED_TRACE(day);
            EXPECT_NEAR(WeekFactor(kEarlyLactation, static_cast<std::int16_t>(day)), w.factor, 5e-7);
        }
    }
    // 32766 sits near the top of the 16-bit range and still gets factor 1.
    for (int day : {76, 77, 100, 365, 32766})
        EXPECT_EQ(WeekFactor(kEarlyLactation, static_cast<std::int16_t>(day)), 1) << day;
    // Dry and mid to late lactation cows get 1 on any day, including days inside the early weeks.
    for (std::int16_t stage : {kDry, kMidLateLactation})
        for (int day : {0, 30, 75}) EXPECT_EQ(WeekFactor(stage, static_cast<std::int16_t>(day)), 1) << day;
    // A negative day count (foreign file) stays in the first week.
    for (int day : {-1, -10, -32768})
        EXPECT_NEAR(WeekFactor(kEarlyLactation, static_cast<std::int16_t>(day)), 0.786345, 5e-7) << day;
}

TEST(Requirement, ScaleFactorsFollowTheCow) {
    // Requirements of a cow relative to the same cow with one field changed.
    struct Case {
        const char* name;
        CowState base, changed;
        int nutrient;
        double ratio;  // changed / base
    };
    // Each ratio compares changed to base: the dry factor of 1.1 shows on ME but not on DCP, and
    // lactating cows see no change from Nin.
    const Case cases[] = {
        // No milk: parity gives no growth allowance.
        {"dry parity 1 vs 3", Cow(600, 3, 0, 0, kMidLateLactation, -1), Cow(600, 1, 0, 0, kMidLateLactation, -1), nCP,
         1.0},
        {"milking parity 2 vs 3 (DM unscaled)", FirstCow(), Cow(600, 2, 30, 3.8, kMidLateLactation, 0), nDM, 1.0},
        // Dry factor only when dry and pregnancy stage 0.
        {"dry Nin 0 vs Nin -1, ME", Cow(650, 3, 0, 0, kDry, -1), Cow(650, 3, 0, 0, kDry, 0), nME, 1.1},
        {"dry Nin 0 vs Nin -1, DCP", Cow(650, 3, 0, 0, kDry, -1), Cow(650, 3, 0, 0, kDry, 0), nDCP, 1.0},
        {"lactating Nin 0 vs -1", FirstCow(), Cow(600, 3, 30, 3.8, kMidLateLactation, -1), nME, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model a, b;
        a.cow = c.base;
        b.cow = c.changed;
        Recalculate(a);
        Recalculate(b);
        // A ratio rather than a difference, so the case states a factor without working the
        // absolute requirement.
        EXPECT_NEAR(b.balance.at(c.nutrient, kRequirement) / a.balance.at(c.nutrient, kRequirement), c.ratio, 1e-6);
    }
}

// Each row is the addition a fetus type and pregnancy stage bring on top of the same open cow, for
// both lactation stages.
TEST(Requirement, PregnancyAdditions) {
    struct Row {
        std::int16_t fetus, nin;
        double CP, DCP, TDN, DE, ME, multiplier;
    };
    const Row rows[] = {
        {0, 1, 312, 187, 1.42, 6.26, 5.13, 0.9},        {0, 2, 408, 245, 1.89, 8.35, 6.85, 1.2},
        {1, 1, 221, 133, 0.91, 4.02, 3.3, 0.9 * 0.7},   {1, 2, 289, 173, 1.22, 5.36, 4.4, 1.2 * 0.7},
        {2, 1, 335, 201, 1.44, 6.37, 5.22, 0.9 * 1.1},  {2, 2, 437, 262, 1.93, 8.49, 6.96, 1.2 * 1.1},
        {3, 1, 250, 150, 1.07, 4.73, 3.88, 0.9 * 0.85}, {3, 2, 327, 196, 1.43, 6.31, 5.17, 1.2 * 0.85},
    };
    const double bw = 620;
    for (std::int16_t stage : {kEarlyLactation, kMidLateLactation}) {
        Model open;
        // Nin -1 gives the open cow and day 100 is past every week factor, so the differences hold
        // only pregnancy terms.
        open.cow = Cow(bw, 3, 25, 4.0, stage, -1, 0, 0, 100);
        Recalculate(open);
        for (const auto& r : rows) {
            SCOPED_TRACE("fetus " + std::to_string(r.fetus) + " nin " + std::to_string(r.nin));
            Model pregnant;
            pregnant.cow = open.cow;
            pregnant.cow.Fetus = r.fetus;
            pregnant.cow.Nin = r.nin;
            Recalculate(pregnant);
            auto added = [&](int n) { return pregnant.balance.at(n, kRequirement) - open.balance.at(n, kRequirement); };
            EXPECT_NEAR(added(nDM), 0, 1e-9);
            EXPECT_NEAR(added(nCP), r.CP, 1e-9);
            EXPECT_NEAR(added(nDCP), r.DCP, 1e-9);
            // The DCP addition must stay below the CP addition in every row.
            EXPECT_LT(added(nDCP), added(nCP));
            EXPECT_NEAR(added(nTDN), r.TDN, 1e-9);
            EXPECT_NEAR(added(nDE), r.DE, 1e-9);
            EXPECT_NEAR(added(nME), r.ME, 1e-4);  // ME held in single precision
            // Ca grows with BW and the row multiplier; for fetus 0, stage 1: 0.0078 x 1.23 x 620 /
            // 0.38 x 0.9 = 14.09 g.
            EXPECT_NEAR(added(nCa), 0.0078 * 1.23 * bw / 0.38 * r.multiplier, 1e-9);
            EXPECT_NEAR(added(nP), 0.0047 * 1.23 * bw / 0.5 * r.multiplier, 1e-9);
        }
    }
    // Fetus types outside 0..3 add nothing.
    for (std::int16_t fetus : {-1, 4}) {
        // Fetus -1 and 4 with Nin 2 must give exactly the requirement of the open cow, nutrient by
        // nutrient.
        Model a, b;
        a.cow = Cow(bw, 3, 25, 4.0, kMidLateLactation, -1);
        b.cow = a.cow;
        b.cow.Nin = 2;
        b.cow.Fetus = fetus;
        Recalculate(a);
        Recalculate(b);
        for (int n = nDM; n <= nP; ++n) EXPECT_EQ(a.balance.at(n, kRequirement), b.balance.at(n, kRequirement));
    }
}

// --------------------------------------------------------------------- supply

TEST(Ration, ThreeSlotExample) {
    // The one fully worked ration: sufficiency is 100 x supply / requirement, e.g. DM 100 x 20.84
    // / 20.358 = 102.37 and CP 100 x 2780 / 2921.17 = 95.17.
    Model m;
    m.cow = FirstCow();
    ThreeSlotRation(m);
    Recalculate(m);
    ExpectFigures({
        {"supply DM", m.balance.at(nDM, kSupply), 20.84, 2},
        {"supply CP", m.balance.at(nCP, kSupply), 2780, 0},
        {"supply DCP", m.balance.at(nDCP, kSupply), 1940, 0},
        {"supply TDN", m.balance.at(nTDN, kSupply), 14.3, 1},
        {"supply DE", m.balance.at(nDE, kSupply), 63.0, 1},
        {"supply ME", m.balance.at(nME, kSupply), 51.72, 2},
        {"supply Ca", m.balance.at(nCa, kSupply), 122.36, 2},
        {"supply P", m.balance.at(nP, kSupply), 82.7, 1},
        {"sufficiency DM", m.balance.at(nDM, kSufficiency), 102.37, 2},
        {"sufficiency CP", m.balance.at(nCP, kSufficiency), 95.17, 2},
        {"sufficiency P", m.balance.at(nP, kSufficiency), 110.12, 2},
        {"NR basal", m.aux.at(kBasal, kNR), 11.593, 3},
        {"NR production", m.aux.at(kProduction, kNR), 4.357, 3},
        {"NR total", m.aux.at(kTotal, kNR), 6.371, 3},
        {"DM/BW basal", m.aux.at(kBasal, kDMBW), 2.007, 3},
        {"DM/BW production", m.aux.at(kProduction, kDMBW), 1.467, 3},
        {"DM/BW total", m.aux.at(kTotal, kDMBW), 3.473, 3},
        {"TDN/BW basal", m.aux.at(kBasal, kTDNBW), 1.133, 3},
        {"TDN/BW production", m.aux.at(kProduction, kTDNBW), 1.25, 2},
        {"TDN/BW total", m.aux.at(kTotal, kTDNBW), 2.383, 3},
        {"DCP/W basal", m.aux.at(kBasal, kDCPW), 1.929, 3},
        {"DCP/W production", m.aux.at(kProduction, kDCPW), 14.0, 1},
        {"DCP/W total", m.aux.at(kTotal, kDCPW), 5.105, 3},
        {"LDM/DM", m.summary[3], 57.77, 2},
        {"CP % of DM", m.summary[4], 13.34, 2},
        {"TDN % of DM", m.summary[6], 68.62, 2},
        {"Ca % of DM", m.summary[9], 0.587, 3},
    });
    // The summary repeats the whole ration's NR and DM/BW.
    EXPECT_EQ(m.summary[1], m.aux.at(kTotal, kNR));
    // Exact equality: the summary copies the total part's figures rather than working them again.
    EXPECT_EQ(m.summary[2], m.aux.at(kTotal, kDMBW));
    // Production NR is held in single precision.
    EXPECT_EQ(m.aux.at(kProduction, kNR), static_cast<double>(static_cast<float>(m.aux.at(kProduction, kNR))));
    // ME sufficiency divides by the single-precision requirement.
    EXPECT_DOUBLE_EQ(m.balance.at(nME, kSufficiency),
                     100 * m.balance.at(nME, kSupply) / m.balance.at(nME, kRequirement));

    // 1280 is the daily cost worked in ThreeSlotRation.
    EXPECT_EQ(m.summary[0], 1280);
    // mix[0] is the 38 kg fed (8 + 20 + 10), mix[1] the DM share 20.84 / 38 = 54.8 %, and mix[12]
    // the price per kg 1280 / 38 = 33.68, printed as 33.7.
    const float mix[13] = {38, 54.8f, 7.3f, 5.1f, 37.6f, 1.66f, 1.36f, 0.59f, 0.4f, 11.6f, 14.9f, 25.8f, 33.7f};
    for (int i = 0; i <= 12; ++i) EXPECT_FLOAT_EQ(m.mix[static_cast<std::size_t>(i)], mix[i]) << i;
    ExpectAllFinite(m);
}

// Results must not depend on any state left in the Model by an earlier Recalculate with another
// cow or ration.
TEST(Ration, ResultsDependOnlyOnTheCurrentInputs) {
    Model direct;
    direct.cow = FirstCow();
    ThreeSlotRation(direct);
    Recalculate(direct);

    // Same end state reached through other cows and rations.
    Model winding;
    winding.cow = Cow(700, 1, 50, 4.5, kEarlyLactation, 2, 2, 1, 3);
    SetSlot(winding, 5, {50, 5, 5, 50, 5, 5, 5, 5, 5, 5, 5, 5}, 3, 2, 7);
    Recalculate(winding);
    // The ration is reset to a default table first, so slot 5 from the first pass does not stay in
    // the second.
    winding.ration = RationTable{};
    ThreeSlotRation(winding);
    winding.cow = FirstCow();
    Recalculate(winding);

    for (int n = nDM; n <= nP; ++n)
        for (int c = kRequirement; c <= kSufficiency; ++c)
            EXPECT_EQ(direct.balance.at(n, c), winding.balance.at(n, c)) << n << "," << c;
    for (int p = kBasal; p <= kTotal; ++p)
        for (int i = kNR; i <= kDCPW; ++i) EXPECT_EQ(direct.aux.at(p, i), winding.aux.at(p, i));
    EXPECT_EQ(direct.summary, winding.summary);
    EXPECT_EQ(direct.mix, winding.mix);
}

// Emptying the ration must clear supply and every per-feed figure while the requirement, which
// depends only on the cow, stays.
TEST(Ration, EmptyRationClearsEarlierResults) {
    Model m;
    m.cow = FirstCow();
    ThreeSlotRation(m);
    Recalculate(m);
    const float fedBefore = m.mix[0];
    ASSERT_GT(fedBefore, 0);

    m.ration = RationTable{};
    Recalculate(m);
    for (int n = nDM; n <= nP; ++n) {
        EXPECT_EQ(m.balance.at(n, kSupply), 0) << n;
        EXPECT_EQ(m.balance.at(n, kSufficiency), 0) << n;
        EXPECT_GT(m.balance.at(n, kRequirement), 0) << n;
    }
    for (int p = kBasal; p <= kTotal; ++p)
        for (int i = kNR; i <= kDCPW; ++i) EXPECT_EQ(m.aux.at(p, i), 0) << p << "," << i;
    for (int i = 0; i <= 13; ++i) EXPECT_EQ(m.summary[static_cast<std::size_t>(i)], 0) << i;
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(m.mix[static_cast<std::size_t>(i)], 0) << i;
    // mix[0] is not zeroed when nothing is fed, so it still holds the 38 kg of the first pass.
    EXPECT_EQ(m.mix[0], fedBefore) << "total fed is kept while nothing is fed";
}

// Slots 11 and 20 feed only the production part: basal figures are 0 and production equals total,
// except NR, which production holds in single precision.
TEST(Ration, ProductionOnlyRation) {
    Model m;
    m.cow = FirstCow();
    SetSlot(m, 11, {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20, 50}, 10, 20, 1000);
    SetSlot(m, 20, {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15, 15}, 5, 1, 15);
    Recalculate(m);
    for (int i = kNR; i <= kDCPW; ++i) {
        EXPECT_EQ(m.aux.at(kBasal, i), 0) << i;
        EXPECT_GT(m.aux.at(kProduction, i), 0) << i;
        EXPECT_EQ(m.aux.at(kProduction, i),
                  i == kNR ? static_cast<double>(static_cast<float>(m.aux.at(kTotal, i))) : m.aux.at(kTotal, i))
            << i;
    }
    // summary[3] stays 0 and summary[4] does not, so an empty basal part must not zero the per-DM
    // figures.
    EXPECT_EQ(m.summary[3], 0);
    EXPECT_GT(m.summary[4], 0);
}

// Slot 1 has no dry matter or DCP and slot 2 has no pack size; each division by such a zero must
// give 0, never NaN or infinity.
TEST(Ration, GuardedDivisionsGiveZero) {
    Model m;
    m.cow = FirstCow();
    // Fed, but no dry matter and no DCP: NR, per-DM figures and Ca/P of the mix are 0.
    SetSlot(m, 1, {0, 0, 0, 40, 1, 1, 3, 3, 0, 0, 0, 0}, 4, 1, 10);
    // A slot with an empty pack size costs nothing.
    SetSlot(m, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 0, 500);
    Recalculate(m);
    ExpectAllFinite(m);
    for (int p = kBasal; p <= kTotal; ++p) EXPECT_EQ(m.aux.at(p, kNR), 0) << p;
    for (int i = 3; i <= 13; ++i) EXPECT_EQ(m.summary[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(m.mix[7], 0);
    EXPECT_EQ(m.mix[8], 0);
    EXPECT_EQ(m.mix[4], 20);  // 1000 x 1.6 kg TDN / 8 kg, / 10
    // Only slot 1 is priced: 4 kg at 10 per kg gives 40; slot 2 adds nothing with its pack size of
    // 0.
    EXPECT_EQ(m.summary[0], 40);
    EXPECT_EQ(m.aux.at(kProduction, kDCPW), 0);  // nothing fed in that part
}

TEST(Ration, MixRoundsTiesToEven) {
    // A 1 kg slot with CP x and a 4 kg slot with nothing: element 2 is
    // round(10 x / 5) / 10, an exact tie for these x.
    struct Case {
        double cp;
        float element2;
    };
    // Total fed is 5 kg, so 10 x / 5 = 2x: 1.25 gives 2.5, rounded to 2 and printed 0.2; 2.25
    // gives 4.5, rounded to 4; -1.25 gives -2.5, rounded to -2.
    const Case cases[] = {{1.25, 0.2f}, {1.75, 0.4f}, {2.25, 0.4f}, {2.75, 0.6f}, {-1.25, -0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        Model m;
        m.cow = FirstCow();
        // The price equals the CP value, so the cost of 1 kg at pack size 1 is x and mix[12] meets
        // the same tie.
        SetSlot(m, 1, {0, c.cp, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, c.cp);
        SetSlot(m, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 1, 0);
        Recalculate(m);
        EXPECT_FLOAT_EQ(m.mix[2], c.element2);
        // The price per kg uses the same rule on 10 x cost / T.
        EXPECT_FLOAT_EQ(m.mix[12], c.element2);
    }
}

// --------------------------------------------------------------------- prices

TEST(DailyCost, SumsPricedSlotsInSinglePrecision) {
    // Each case lists the priced slots; the cost must equal the float sum and ComputeDailyCost
    // must also store it in summary[0].
    struct Slot {
        int index;
        double amount, size, price;
    };
    struct Case {
        const char* name;
        std::initializer_list<Slot> slots;
        float cost;
    };
    // In the second case only slot 3 counts, 2 kg x 10 = 20; in the last case only slot 1 counts,
    // 2 x 10 = 20, the 1e30 x 1e30 slot, too large for single precision, adding nothing either.
    const Case cases[] = {
        {"example", {{1, 8, 1, 60}, {2, 20, 1, 15}, {11, 10, 20, 1000}}, 1280},
        {"pack size 0 or below adds nothing", {{1, 8, 0, 60}, {2, 5, -1, 15}, {3, 2, 1, 10}}, 20},
        {"unused slot keeps its price fields", {{4, 0, 1, 999}}, 0},
        // Each addition is rounded to single precision: 2^24 + 1 is not held.
        {"running sum in single precision", {{1, 1, 1, 16777216}, {2, 1, 1, 1}, {3, 1, 1, 1}}, 16777216},
        {"non-finite contributions skipped",
         {{1, 2, 1, 10}, {2, kNaN, 1, 5}, {3, 1, kInf, 5}, {4, 1, 1, kInf}, {5, 1e30, 1, 1e30}},
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        for (const auto& s : c.slots) {
            m.ration[s.index].Amount = s.amount;
            m.ration[s.index].PackSize = s.size;
            m.ration[s.index].PackPrice = s.price;
        }
        m.ration[0].Amount = 100;  // scratch slot is never priced
        m.ration[0].PackSize = 1;
        m.ration[0].PackPrice = 100;
        // Slot 0 holds an amount, pack size and price, so a cost of 100 too many would show that
        // it was priced.
        const float cost = ComputeDailyCost(m);
        EXPECT_EQ(cost, c.cost);
        EXPECT_EQ(m.summary[0], static_cast<double>(cost));
    }
}

// Price over pack size, rounded to one decimal with ties to even: 3 / 4 = 0.75 gives 0.8, 1 / 4 =
// 0.25 gives 0.2, 1 / 8 = 0.125 gives 0.1, 100 / 7 gives 14.3; a pack size at or below 0 and any
// non-finite input give 0.
TEST(PricePerKg, RoundsToOneDecimalTiesToEven) {
    struct Case {
        double size, price, perKg;
    };
    const Case cases[] = {
        {1, 60, 60},  {20, 1000, 50}, {4, 1, 0.2},  {4, 3, 0.8},  {3, 10, 3.3}, {0, 500, 0},
        {-2, 500, 0}, {kNaN, 5, 0},   {1, kInf, 0}, {1, kNaN, 0}, {8, 1, 0.1},  {7, 100, 14.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.price));
        EXPECT_DOUBLE_EQ(PricePerKg(c.size, c.price), c.perKg);
    }
}

// ------------------------------------------------------------- foreign input

TEST(ForeignInput, UnusableCowClearsEveryResult) {
    struct Case {
        const char* name;
        CowState cow;
    };
    // Single fields set to NaN or infinity on a cow that is otherwise usable, alongside the bad
    // body weights.
    CowState nanMilk = FirstCow();
    nanMilk.Milk = kNaN;
    CowState infFat = FirstCow();
    infFat.Fat = kInf;
    CowState nanSan = FirstCow();
    nanSan.San = kNaN;
    // -0.0 is listed apart from 0 so that a sign test alone cannot let it through.
    const Case cases[] = {
        {"BW 0", Cow(0, 3, 30, 3.8, kMidLateLactation, 0)},
        {"BW -5", Cow(-5, 3, 30, 3.8, kMidLateLactation, 2, 1)},
        {"BW -0", Cow(-0.0, 3, 0, 0, kDry, 0)},
        {"BW NaN", Cow(kNaN, 3, 30, 3.8, kMidLateLactation, 0)},
        {"BW inf", Cow(kInf, 3, 30, 3.8, kEarlyLactation, 1, 3)},
        {"milk NaN", nanMilk},
        {"fat inf", infFat},
        {"parity NaN", nanSan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.cow = FirstCow();
        ThreeSlotRation(m);
        Recalculate(m);  // earlier results must not survive
        m.cow = c.cow;
        Recalculate(m);
        ExpectResultsCleared(m);
        ExpectAllFinite(m);
        EXPECT_EQ(m.summary[0], 1280) << "the cost does not depend on the cow";
    }
}

// A bad value anywhere in slot 15 must drop the whole slot, so supply, summary and mix equal the
// clean ration exactly.
TEST(ForeignInput, NonFiniteSlotsAreLeftOut) {
    Model clean;
    clean.cow = FirstCow();
    ThreeSlotRation(clean);
    Recalculate(clean);

    struct Case {
        const char* name;
        // 13 is not a feed column; it selects the slot's Amount in place of Values.
        int column;  // 13: amount
        double value;
    };
    const Case cases[] = {
        {"amount NaN", 13, kNaN}, {"amount inf", 13, kInf}, {"DM NaN", kDM, kNaN},
        {"ME -inf", kME, -kInf},  {"NDF inf", kNDF, kInf},  {"Ca NaN", kCa, kNaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.cow = FirstCow();
        ThreeSlotRation(m);
        // Pack size 0 keeps slot 15 out of the cost, so only the supply side can show it.
        SetSlot(m, 15, {50, 10, 8, 60, 2, 2, 1, 1, 10, 10, 10, 10}, 5, 0, 0);
        if (c.column == 13)
            m.ration[15].Amount = c.value;
        else
            m.ration[15].Values[static_cast<std::size_t>(c.column)] = c.value;
        Recalculate(m);
        ExpectAllFinite(m);
        for (int n = nDM; n <= nP; ++n) EXPECT_EQ(m.balance.at(n, kSupply), clean.balance.at(n, kSupply)) << n;
        EXPECT_EQ(m.summary, clean.summary);
        EXPECT_EQ(m.mix, clean.mix);
    }
}

// Scaled figures saturate: tenths stop at 32767 / 10 = 3276.7 and hundredths at 327.67, the 16-bit
// limits; the price per kg stops at 2147483647 / 10, the 32-bit limit.
TEST(ForeignInput, OversizedFeedValuesSaturate) {
    struct Case {
        const char* name;
        double value;     // every feed value 1..11
        double price;     // yen per kg
        float tenth;      // elements 1-4 and 9-11
        float hundredth;  // elements 5-8
        float price12;
    };
    const Case cases[] = {
        // 1000 x 40 % would wrap to a negative 16-bit number.
        {"just too large", 4000, 1, 3276.7f, 327.67f, 1},
        {"huge", 1e6, 3e9, 3276.7f, 327.67f, 214748364.7f},
        {"huge negative", -1e6, -3e9, -3276.8f, -327.68f, -214748364.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.cow = FirstCow();
        SetSlot(m, 1,
                {c.value, c.value, c.value, c.value, c.value, c.value, c.value, c.value, c.value, c.value, c.value,
                 c.price},
                1, 1, c.price);
        Recalculate(m);
        ExpectAllFinite(m);
        for (int i : {1, 2, 3, 4, 9, 10, 11}) EXPECT_FLOAT_EQ(m.mix[static_cast<std::size_t>(i)], c.tenth) << i;
        for (int i : {5, 6}) EXPECT_FLOAT_EQ(m.mix[static_cast<std::size_t>(i)], c.hundredth) << i;
        if (c.value > 0) {  // Ca and P are per kg of dry matter
            for (int i : {7, 8}) EXPECT_FLOAT_EQ(m.mix[static_cast<std::size_t>(i)], c.hundredth) << i;
        }
        // With price 1 and pack size 1 the price per kg stays 1, so the saturation of the other
        // elements must not touch it.
        EXPECT_FLOAT_EQ(m.mix[12], c.price12);
    }
}

// Slot 12 cancels slot 1 in value, and an amount of 1e300 on pack size 1e-300 overflows any
// product; every result must still be finite.
TEST(ForeignInput, OverflowingSumsStayFinite) {
    Model m;
    // Body weight, milk and fat of 1e300 push the requirement terms past double range as well.
    m.cow = Cow(1e300, 3, 1e300, 1e300, kEarlyLactation, 2, 2, 1, 10);
    SetSlot(m, 1, {1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1}, 1e300, 1e-300,
            1e300);
    SetSlot(m, 12, {-1e300, -1e300, -1e300, -1e300, -1e300, -1e300, -1e300, -1e300, -1e300, -1e300, -1e300, 1}, 1e300,
            1, 1);
    Recalculate(m);
    ExpectAllFinite(m);
}

}  // namespace
}  // namespace mavrel
