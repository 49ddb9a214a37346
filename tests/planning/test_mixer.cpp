#include "planning/mixer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/calc.h"
#include "planning/mixerentry.h"
#include "planning/mixerreport.h"
#include "planning/mixersettings.h"
#include "planning/mixertable.h"
#include "platform/csv.h"
#include "platform/textsurface.h"

namespace mavrel {
namespace {

void SetSlot(Model& m, int i, const std::string& name, double dm, double amount, double packSize, double packPrice) {
    RationSlot& s = m.ration[i];
    s.Name = name;
    s.Values[kDM] = dm;
    s.Values[kCP] = dm / 6;
    s.Values[kTDN] = dm * 0.7;
    s.Amount = amount;
    s.PackSize = packSize;
    s.PackPrice = packPrice;
    s.Values[kPrice] = PricePerKg(packSize, packPrice);
}

// BW 600 kg, parity 3, 30 kg of 3.8 % milk: DM requirement 20.358 kg. Fed
// 25 kg grass silage (30 % DM, 12 yen/kg), 4 kg hay (88 %, 60 yen/kg) and
// 10 kg concentrate (88 %, 1000 yen per 20 kg): 19.82 kg DM, 1040 yen a day.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        m.cow.BW = 600;
        m.cow.San = 3;
        m.cow.Milk = 30;
        m.cow.Fat = 3.8;
        m.cow.DairyStage = kMidLateLactation;
        SetSlot(m, 1, "グラスサイレージ", 30, 25, 1, 12);
        SetSlot(m, 2, "乾草", 88, 4, 1, 60);
        SetSlot(m, 11, "配合飼料", 88, 10, 20, 1000);
        Recalculate(m);
    }

    static MixerSettings Cows(int cows, double refusal = 0) {
        MixerSettings s;
        s.cows = cows;
        s.refusalPercent = refusal;
        return s;
    }
    static MixerSettings Batch(double kg) {
        MixerSettings s;
        s.cows.reset();
        s.batchKg = kg;
        return s;
    }
    static DmToday Silage(double dm) {
        DmToday d;
        d[1] = dm;
        return d;
    }

    Model m;
};

void ExpectSame(const MixerSettings& a, const MixerSettings& b);

// 40 cows, the silage at 32 % DM today against 30 % in the table, 5 % for
// refusals. By hand:
//   silage       25 x 30 / 32 = 23.4375 kg, x 1.05 = 24.609375 kg per cow
//   hay           4 x 1.05    =  4.2 kg
//   concentrate  10 x 1.05    = 10.5 kg;            39.309375 kg per cow
//   x 40 cows: 984.375 + 168 + 420 = 1572.375 kg, one load of 1000 kg or
//   more, read to whole kg: 984, 168, 420; scale 984, 1152, 1572.
//   DM loaded, of the kilograms printed: 984 x 0.32 = 314.88, 168 x 0.88 =
//   147.84, 420 x 0.88 = 369.6; 832.32 kg.
//   DM eaten per cow: 23.4375 x 0.32 + 3.52 + 8.8 = 19.82 kg, as designed.
//   Cost per cow: 24.609375 x 12 + 4.2 x 60 + 10.5 x 50 = 1072.3125 yen;
//   per load x 40 = 42892.5 yen.
TEST_F(Mixer, HandCheckedSheet) {
    const Result<MixerSheet> r = buildMixerSheet(m, Cows(40, 5), Silage(32));
    ASSERT_TRUE(r) << r.message();
    const MixerSheet& s = *r;
    EXPECT_EQ(s.loads, 1);
    EXPECT_EQ(s.step, 1.0);
    ASSERT_EQ(s.rows.size(), 3u);

    const struct {
        int slot;
        double kgPerCow, exact, rounded, scale, dm;
    } want[] = {
        {1, 24.609375, 984.375, 984, 984, 314.88}, {2, 4.2, 168, 168, 1152, 147.84}, {11, 10.5, 420, 420, 1572, 369.6}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MixerRow& row = s.rows[i];
        EXPECT_EQ(row.slot, want[i].slot);
        EXPECT_NEAR(row.kgPerCow, want[i].kgPerCow, 1e-9);
        EXPECT_NEAR(row.kgPerLoadExact, want[i].exact, 1e-9);
        EXPECT_EQ(row.kgPerLoad, want[i].rounded);
        EXPECT_EQ(row.scaleAfter, want[i].scale);
        EXPECT_NEAR(row.dmKgPerLoad, want[i].dm, 1e-9);
    }
    EXPECT_NEAR(s.kgPerCow, 39.309375, 1e-9);
    EXPECT_NEAR(s.batchKg, 1572.375, 1e-9);
    EXPECT_EQ(s.totalKgPerLoad, 1572);
    EXPECT_NEAR(s.dmKgPerLoad, 832.32, 1e-9);
    EXPECT_NEAR(s.costPerCow, 1072.3125, 1e-9);
    EXPECT_NEAR(s.costPerLoad, 42892.5, 1e-6);
    // The correction kept the dry matter and the sufficiency of the design.
    EXPECT_NEAR(s.dmKgPerCow, 19.82, 1e-9);
    EXPECT_NEAR(s.dmKgPerCow, m.balance.at(nDM, kSupply), 1e-9);
    EXPECT_NEAR(s.dmSufficiency, m.balance.at(nDM, kSufficiency), 1e-9);

    EXPECT_EQ(mixerRowCells(s, 0), (std::vector<std::string>{"1", "01", "グラスサイレージ", "30.0", "32.0", "24.61",
                                                             "984", "984", "314.9"}));
    EXPECT_EQ(mixerRowCells(s, 2),
              (std::vector<std::string>{"3", "11", "配合飼料", "88.0", "88.0", "10.50", "420", "1572", "369.6"}));
    EXPECT_EQ(mixerTotalCells(s), (std::vector<std::string>{"", "", "合計", "", "", "39.31", "1572", "", "832.3"}));
    const auto summary = mixerSummaryCells(s);
    EXPECT_EQ(summary[2], (std::vector<std::string>{"1回あたり頭数", "40"}));
    EXPECT_EQ(summary[6], (std::vector<std::string>{"1回あたり費用(円)", "42892.5"}));
    EXPECT_EQ(summary[7], (std::vector<std::string>{"1頭1日あたり費用(円)", "1072.3"}));
    EXPECT_EQ(summary[9], (std::vector<std::string>{"乾物充足率(%)", "97.4"}));
}

TEST_F(Mixer, LoadingOrderMovesTheScaleReadings) {
    MixerSettings s = Cows(40, 5);
    s.order = {11, 1};  // the hay, left out, follows
    const Result<MixerSheet> r = buildMixerSheet(m, s, Silage(32));
    ASSERT_TRUE(r) << r.message();
    std::vector<int> slots;
    std::vector<double> scale;
    for (const MixerRow& row : r->rows) slots.push_back(row.slot), scale.push_back(row.scaleAfter);
    EXPECT_EQ(slots, (std::vector<int>{11, 1, 2}));
    EXPECT_EQ(scale, (std::vector<double>{420, 1404, 1572}));
}

// A kept order restored against a ration that changed since.
TEST_F(Mixer, KeptOrderFollowsTheRation) {
    EXPECT_EQ(loadingOrder(m.ration, {11, 5, 2, 2, 25, 0}), (std::vector<int>{11, 2, 1}));
    EXPECT_EQ(loadingOrder(m.ration, {}), (std::vector<int>{1, 2, 11}));
    m.ration[2].Amount = 0;
    EXPECT_EQ(loadingOrder(m.ration, {2, 11, 1}), (std::vector<int>{11, 1}));
}

// The batch of 1572.375 kg split into the fewest equal loads that fit.
TEST_F(Mixer, CapacitySplitsIntoTheFewestEqualLoads) {
    const struct {
        std::optional<double> capacity;
        int loads;
        double step;
    } cases[] = {
        {std::nullopt, 1, 1}, {2000, 1, 1},  {1572.375, 1, 1}, {1572, 2, 0.1},
        {786.1875, 2, 0.1},   {786, 3, 0.1}, {15.89, 99, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity.value_or(0));
        MixerSettings s = Cows(40, 5);
        s.capacityKg = c.capacity;
        const Result<MixerSheet> r = buildMixerSheet(m, s, Silage(32));
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(r->loads, c.loads);
        EXPECT_EQ(r->step, c.step);
        double load = 0;
        for (const MixerRow& row : r->rows) load += row.kgPerLoadExact;
        EXPECT_NEAR(load * r->loads, 1572.375, 1e-9) << "equal loads make the batch";
        if (c.capacity) {
            EXPECT_LE(load, *c.capacity * (1 + 1e-12));
            if (c.loads > 1) {
                EXPECT_GT(1572.375 / (c.loads - 1), *c.capacity) << "one load fewer would not fit";
            }
        }
        EXPECT_NEAR(r->costPerLoad * r->loads, 42892.5, 1e-6);
    }
}

// Loads are rounded row by row and the scale adds the rounded figures, so
// the printed readings add up; the total is the last reading, not the
// rounded exact total.
TEST_F(Mixer, RoundingWithRunningTotals) {
    Model equal;
    equal.cow = m.cow;
    for (int i : {1, 2, 3}) SetSlot(equal, i, "飼料" + std::to_string(i), 88, 1, 1, 10);
    Recalculate(equal);
    const struct {
        double batchKg;
        double step;
        std::vector<std::string> rounded, scale;
        std::string total;
    } cases[] = {
        // 10.04 kg each: 30.12 kg exact, 30.0 on the scale.
        {30.12, 0.1, {"10.0", "10.0", "10.0"}, {"10.0", "20.0", "30.0"}, "30.0"},
        // 10.05 kg each rounds half away from zero.
        {30.15, 0.1, {"10.1", "10.1", "10.1"}, {"10.1", "20.2", "30.3"}, "30.3"},
        // 500.5 kg each in a load of 1000 kg or more: whole kg.
        {1501.5, 1, {"501", "501", "501"}, {"501", "1002", "1503"}, "1503"},
        // Just under 1000 kg: tenths.
        {999.9, 0.1, {"333.3", "333.3", "333.3"}, {"333.3", "666.6", "999.9"}, "999.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batchKg);
        const Result<MixerSheet> r = buildMixerSheet(equal, Batch(c.batchKg));
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(r->step, c.step);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::vector<std::string> cells = mixerRowCells(*r, i);
            EXPECT_EQ(cells[6], c.rounded[i]);
            EXPECT_EQ(cells[7], c.scale[i]);
        }
        EXPECT_EQ(mixerTotalCells(*r)[6], c.total);
        EXPECT_EQ(r->totalKgPerLoad, r->rows.back().scaleAfter);
        EXPECT_NEAR(r->cows, c.batchKg / 3, 1e-9) << "cows the batch feeds";
    }
}

// A feed too small for the wagon scale is weighed apart, to a figure that is
// never 0 (salt at 0.01 kg a cow is 0.4 kg a load, which a scale read to 1 kg
// rounds away); the scale readings leave it out and its dry matter is that of
// the kilograms printed.
TEST_F(Mixer, SmallFeedsAreWeighedApartAndNeverPrintZero) {
    SetSlot(m, 5, "食塩", 100, 0.01, 25, 1000);
    SetSlot(m, 6, "ミネラル", 95, 0.2, 20, 3000);
    Recalculate(m);
    // Loaded in ration order: silage 25, hay 4, salt 0.01, mineral 0.2 and
    // concentrate 10 kg a cow, 39.21 kg.
    const struct {
        const char* what;
        MixerSettings settings;
        std::vector<std::string> kg, scale;
        std::string total;
    } cases[] = {
        {"40 cows, 1568.4 kg read to 1 kg: the mineral's 8 kg is under 10 steps",
         Cows(40),
         {"1000", "160", "0.40", "8.0", "400"},
         {"1000", "1160", "別途計量", "別途計量", "1560"},
         "1560"},
        {"12 cows, 470.52 kg read to 0.1 kg: the mineral's 2.4 kg goes on the wagon",
         Cows(12),
         {"300.0", "48.0", "0.12", "2.4", "120.0"},
         {"300.0", "348.0", "別途計量", "350.4", "470.4"},
         "470.4"},
        {"one cow",
         Cows(1),
         {"25.0", "4.0", "0.01", "0.20", "10.0"},
         {"25.0", "29.0", "別途計量", "別途計量", "39.0"},
         "39.0"},
        {"78.42 kg, two cows by weight",
         Batch(78.42),
         {"50.0", "8.0", "0.02", "0.40", "20.0"},
         {"50.0", "58.0", "別途計量", "別途計量", "78.0"},
         "78.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<MixerSheet> r = buildMixerSheet(m, c.settings);
        ASSERT_TRUE(r) << r.message();
        ASSERT_EQ(r->rows.size(), 5u);
        for (std::size_t i = 0; i < r->rows.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<std::string> cells = mixerRowCells(*r, i);
            EXPECT_EQ(cells[6], c.kg[i]);
            EXPECT_EQ(cells[7], c.scale[i]);
            const double kg = std::stod(cells[6]);
            EXPECT_GT(kg, 0) << "a fed feed is never printed as 0 kg";
            EXPECT_GT(std::stod(cells[5]), 0) << "nor as 0 kg a cow";
            // The dry matter shown is that of the kilograms shown, to the
            // figure's last decimal.
            const std::string& dm = cells[8];
            const std::size_t point = dm.find('.');
            const double unit = std::pow(10.0, -static_cast<double>(dm.size() - point - 1));
            EXPECT_NEAR(std::stod(dm), kg * r->rows[i].dmToday / 100, unit / 2 + 1e-12) << dm;
        }
        EXPECT_EQ(mixerTotalCells(*r)[6], c.total) << "the last scale reading";
    }
}

// Whatever today's DM, each cow gets the designed dry matter; a feed of 0 %
// DM (water) is fed as designed.
TEST_F(Mixer, DryMatterCorrectionKeepsTheDesign) {
    SetSlot(m, 3, "水", 0, 5, 0, 0);
    Recalculate(m);
    for (double dm : {20.0, 30.0, 35.5, 100.0}) {
        SCOPED_TRACE(dm);
        const Result<MixerSheet> r = buildMixerSheet(m, Cows(1), Silage(dm));
        ASSERT_TRUE(r) << r.message();
        EXPECT_NEAR(r->dmKgPerCow, m.balance.at(nDM, kSupply), 1e-9);
        EXPECT_NEAR(r->dmSufficiency, m.balance.at(nDM, kSufficiency), 1e-9);
        EXPECT_NEAR(r->rows[0].kgPerCow * dm, 25 * 30, 1e-9);
        EXPECT_EQ(r->rows[2].slot, 3);
        EXPECT_EQ(r->rows[2].kgPerCow, 5);
    }
    // Uncorrected and without refusals the sheet costs what the design does.
    const Result<MixerSheet> plain = buildMixerSheet(m, Cows(1));
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->costPerCow, ComputeDailyCost(m), 1e-3);
}

TEST_F(Mixer, BadInputIsRefusedWithAMessage) {
    const struct {
        const char* what;
        std::function<void(MixerSettings&, DmToday&, Model&)> change;
        const char* message;
    } cases[] = {
        {"no cows", [](MixerSettings& s, DmToday&, Model&) { s.cows = 0; }, "頭数は1～9999頭"},
        {"negative cows", [](MixerSettings& s, DmToday&, Model&) { s.cows = -5; }, "頭数は1～9999頭"},
        {"too many cows", [](MixerSettings& s, DmToday&, Model&) { s.cows = 10000; }, "頭数は1～9999頭"},
        {"neither", [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(); }, "どちらか一方"},
        {"both", [](MixerSettings& s, DmToday&, Model&) { s.batchKg = 100; }, "どちらか一方"},
        {"zero batch", [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(), s.batchKg = 0; },
         "バッチ重量は0kgより"},
        {"negative batch", [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(), s.batchKg = -1; }, "バッチ重量"},
        {"NaN batch",
         [](MixerSettings& s, DmToday&, Model&) {
             s.cows.reset(), s.batchKg = std::numeric_limits<double>::quiet_NaN();
         },
         "バッチ重量"},
        {"negative refusal", [](MixerSettings& s, DmToday&, Model&) { s.refusalPercent = -1; }, "残飼の見込みは0～20%"},
        {"refusal over 20", [](MixerSettings& s, DmToday&, Model&) { s.refusalPercent = 20.01; }, "残飼の見込み"},
        {"DM today 0", [](MixerSettings&, DmToday& d, Model&) { d[1] = 0; },
         "「グラスサイレージ」(No.1)の本日の乾物率"},
        {"DM today over 100", [](MixerSettings&, DmToday& d, Model&) { d[2] = 100.5; }, "「乾草」(No.2)の本日の乾物率"},
        {"DM today negative", [](MixerSettings&, DmToday& d, Model&) { d[1] = -3; }, "本日の乾物率"},
        {"DM today next to nothing", [](MixerSettings&, DmToday& d, Model&) { d[1] = 1e-300; },
         "「グラスサイレージ」(No.1)の本日の乾物率は1～100%で指定してください: 1e-300%"},
        // The batch feeds 1 to 9999 cows of 39.309375 kg.
        {"batch for a fraction of a cow", [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(), s.batchKg = 0.01; },
         "バッチ重量は1～9999頭分 (39.3～393054.4kg) で指定してください: 0.01kg"},
        {"batch of next to nothing", [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(), s.batchKg = 1e-300; },
         "バッチ重量は1～9999頭分 (39.3～393054.4kg) で指定してください: 1e-300kg"},
        {"batch for more than 9999 cows",
         [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(), s.batchKg = 39.309375 * 10000; },
         "バッチ重量は1～9999頭分"},
        {"batch of 1e308 kg", [](MixerSettings& s, DmToday&, Model&) { s.cows.reset(), s.batchKg = 1e308; },
         "バッチ重量は1～9999頭分 (39.3～393054.4kg) で指定してください: 1e+308kg"},
        {"tiny capacity", [](MixerSettings& s, DmToday&, Model&) { s.capacityKg = 1e-300; },
         "積込回数が99回を超えます (1.5723"},
        {"DM today of a feed not fed", [](MixerSettings&, DmToday& d, Model&) { d[5] = 30; }, "No.5には給与量がない"},
        {"zero capacity", [](MixerSettings& s, DmToday&, Model&) { s.capacityKg = 0; }, "ミキサー容量は0kgより"},
        {"negative capacity", [](MixerSettings& s, DmToday&, Model&) { s.capacityKg = -10; }, "ミキサー容量"},
        {"more than 99 loads", [](MixerSettings& s, DmToday&, Model&) { s.capacityKg = 15.8; },
         "99回を超えます (100回)"},
        {"order out of range", [](MixerSettings& s, DmToday&, Model&) { s.order = {21}; }, "1～20"},
        {"order names a feed not fed", [](MixerSettings& s, DmToday&, Model&) { s.order = {5}; },
         "積込順のNo.5には給与量がありません"},
        {"order names a feed twice",
         [](MixerSettings& s, DmToday&, Model&) {
             s.order = {2, 1, 2};
         },
         "No.2が2回"},
        {"no amounts",
         [](MixerSettings&, DmToday&, Model& model) {
             for (int i = 1; i <= kSlotCount; ++i) model.ration[i].Amount = 0;
         },
         "給与量がないため"},
        {"correcting a feed of 0 % DM",
         [](MixerSettings&, DmToday& d, Model& model) {
             SetSlot(model, 3, "水", 0, 5, 0, 0);
             d[3] = 10;
         },
         "「水」(No.3)は飼料の乾物率が0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model model = m;
        MixerSettings s = Cows(40, 5);
        DmToday d = Silage(32);
        c.change(s, d, model);
        const Result<MixerSheet> r = buildMixerSheet(model, s, d);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
    // A batch of exactly 1 and of 9999 cows is a sheet; so is a DM today of 1 %.
    for (const double cows : {1.0, 9999.0}) {
        MixerSettings s = Batch(39.309375 * cows);
        s.refusalPercent = 5;
        const Result<MixerSheet> r = buildMixerSheet(m, s, Silage(32));
        ASSERT_TRUE(r) << r.message();
        EXPECT_NEAR(r->cows, cows, 1e-9);
    }
    EXPECT_TRUE(buildMixerSheet(m, Cows(1), Silage(1)));
}

// The window's boxes: what the user types is read and checked as the sheet
// checks it, and the message names the box.
TEST_F(Mixer, TypedEntryIsReadOrRefusedNamingTheBox) {
    MixerSettings base = Cows(40, 5);
    base.order = {11, 1};
    const struct {
        const char* what;
        MixerEntry entry;
        const char* message;  // empty: accepted
        std::optional<int> cows;
        std::optional<double> batch, refusal, capacity;
    } cases[] = {
        {"cows", {true, "40", "", "5", ""}, "", 40, {}, 5, {}},
        {"full-width digits and blanks", {true, " ４０ ", "", "２.５", "１２００"}, "", 40, {}, 2.5, 1200},
        {"batch, blank refusal", {false, "40", "1500.5", "", ""}, "", {}, 1500.5, 0, {}},
        {"blank cows", {true, "", "", "5", ""}, "頭数を入力してください", {}, {}, {}, {}},
        {"cows not a number", {true, "四十", "", "5", ""}, "頭数には数値を入力してください: 四十", {}, {}, {}, {}},
        {"fractional cows", {true, "40.5", "", "5", ""}, "頭数は整数で入力してください", {}, {}, {}, {}},
        {"zero cows", {true, "0", "", "5", ""}, "頭数は1～9999頭で指定してください: 0頭", {}, {}, {}, {}},
        {"huge cows", {true, "1e12", "", "5", ""}, "頭数は1～9999頭", {}, {}, {}, {}},
        {"blank batch", {false, "40", " ", "5", ""}, "バッチ重量(kg)を入力してください", {}, {}, {}, {}},
        {"negative batch", {false, "", "-3", "5", ""}, "バッチ重量は0kgより大きい値", {}, {}, {}, {}},
        {"refusal text", {true, "40", "", "abc", ""}, "残飼の見込み(%)には数値を入力してください: abc", {}, {}, {}, {}},
        {"refusal over 20", {true, "40", "", "25", ""}, "残飼の見込みは0～20%", {}, {}, {}, {}},
        {"capacity 0", {true, "40", "", "5", "0"}, "ミキサー容量は0kgより大きい値", {}, {}, {}, {}},
        {"capacity text", {true, "40", "", "5", "1t"}, "ミキサー容量(kg)には数値を入力してください", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<MixerSettings> r = readMixerEntry(c.entry, base);
        if (*c.message != '\0') {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
            EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
            continue;
        }
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(r->cows, c.cows);
        EXPECT_EQ(r->batchKg, c.batch);
        EXPECT_EQ(r->refusalPercent, *c.refusal);
        EXPECT_EQ(r->capacityKg, c.capacity);
        EXPECT_EQ(r->order, base.order);
        // What the boxes show for the settings reads back the same.
        const Result<MixerSettings> again = readMixerEntry(mixerEntryText(*r), base);
        ASSERT_TRUE(again) << again.message();
        ExpectSame(*again, *r);
    }
}

TEST_F(Mixer, TypedDmTodayIsCheckedAgainstTheRation) {
    EXPECT_EQ(*readDmToday(m.ration, 1, ""), std::nullopt);
    EXPECT_EQ(*readDmToday(m.ration, 1, "３２"), 32.0);
    const struct {
        int slot;
        const char* text;
        const char* message;
    } bad[] = {
        {1, "0", "「グラスサイレージ」(No.1)の本日の乾物率は1～100%で指定してください: 0%"},
        {1, "1e-300", "「グラスサイレージ」(No.1)の本日の乾物率は1～100%で指定してください: 1e-300%"},
        {1, "0.99", "本日の乾物率は1～100%"},
        {2, "101", "「乾草」(No.2)の本日の乾物率"},
        {1, "x", "No.1の本日の乾物率には数値を入力してください: x"},
        {5, "30", "No.5には給与量がない"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const Result<std::optional<double>> r = readDmToday(m.ration, c.slot, c.text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
}

// ---- CSV, TSV and the printed sheet -------------------------------------------

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
        lines.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "text does not end with a line end";
    return lines;
}

// The CSV and the copy say what the sheet is for (the design, the cows and
// the cows per load) and give each load its table, headed "積込 1/2".
TEST_F(Mixer, CsvAndTsvHoldTheSheet) {
    m.ration[2].Name = "乾草, \"一番\"\t刈";
    MixerSettings settings = Cows(40, 5);
    settings.capacityKg = 1000;
    Result<MixerSheet> r = buildMixerSheet(m, settings, Silage(32));
    ASSERT_TRUE(r);
    r->design = "007 試験設計";

    const std::string csv = mixerSheetCsv(*r);
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    const std::vector<std::string> lines = SplitLines(csv.substr(3), "\r\n");
    // Design, 6 settings, then per load an empty line, its title, headings,
    // 3 rows and totals; an empty line and 4 results.
    ASSERT_EQ(lines.size(), 1u + 6u + 2u * 7u + 1u + 4u);
    EXPECT_EQ(lines[0], "設計,007 試験設計");
    EXPECT_EQ(lines[1], "積込回数,2");
    EXPECT_EQ(lines[2], "頭数,40");
    EXPECT_EQ(lines[3], "1回あたり頭数,20");
    EXPECT_EQ(lines[6], "ミキサー容量(kg),1000");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "積込 1/2");
    EXPECT_EQ(lines[9], "順,No.,飼料名,乾物%,本日乾物%,kg/頭,kg/回,計量値,乾物kg/回");
    // 20 cows a load: 492.1875 kg of silage, read to 0.1 kg below 1000 kg.
    EXPECT_EQ(lines[10], "1,01,グラスサイレージ,30.0,32.0,24.61,492.2,492.2,157.5");
    EXPECT_EQ(lines[11], "2,02,\"乾草, \"\"一番\"\"\t刈\",88.0,88.0,4.20,84.0,576.2,73.9");
    EXPECT_EQ(lines[13], ",,合計,,,39.31,786.2,,416.2");
    EXPECT_EQ(lines[15], "積込 2/2");
    for (std::size_t i = 16; i <= 20; ++i) EXPECT_EQ(lines[i], lines[i - 7]) << "the loads are equal";
    EXPECT_EQ(lines[21], "");
    EXPECT_EQ(lines[22], "1回あたり費用(円),21446.3");

    const std::vector<std::string> tsv = SplitLines(mixerSheetTsv(*r), "\r\n");
    ASSERT_EQ(tsv.size(), lines.size());
    EXPECT_EQ(tsv[0], "設計\t007 試験設計");
    EXPECT_EQ(tsv[8], "積込 1/2");
    EXPECT_EQ(tsv[10], "1\t01\tグラスサイレージ\t30.0\t32.0\t24.61\t492.2\t492.2\t157.5");
    EXPECT_EQ(tsv[11], "2\t02\t乾草, \"一番\" 刈\t88.0\t88.0\t4.20\t84.0\t576.2\t73.9");

    // A ration from no stored design says so rather than naming none.
    r->design.clear();
    EXPECT_EQ(SplitLines(mixerSheetCsv(*r).substr(3), "\r\n")[0], "設計,(設計書に保存していない設計)");
}

// A name a spreadsheet would run as a formula stays text in the CSV and in
// the copy, as in every other CSV export.
TEST_F(Mixer, CsvAndCopyKeepFormulasAsText) {
    const char* names[] = {"=1+2", "+SUM(A1:A9)", "-2+3", "@cmd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        m.ration[2].Name = name;
        const Result<MixerSheet> r = buildMixerSheet(m, Cows(40));
        ASSERT_TRUE(r);
        const std::string csv = mixerSheetCsv(*r);
        const Result<std::vector<CsvRecord>> records = ParseCsv(csv.substr(3), ',');
        ASSERT_TRUE(records);
        const std::string tsv = mixerSheetTsv(*r);
        const Result<std::vector<CsvRecord>> copied = ParseCsv(tsv, '\t');
        ASSERT_TRUE(copied);
        for (const auto* table : {&*records, &*copied}) {
            int named = 0;
            for (const CsvRecord& record : *table)
                for (const std::string& field : record.fields) {
                    EXPECT_FALSE(!field.empty() && std::string("=+-@").find(field[0]) != std::string::npos) << field;
                    if (UnguardFormulaText(field) == name) ++named;
                }
            EXPECT_GE(named, 1) << "the name reads back";
        }
    }
}

// The printed sheet: what it is for, then each load's table for the wagon
// with a column for the reading the scale showed and a box to tick, the
// results, and the whole table of the window.
TEST_F(Mixer, PrintedSheetHasTheReportHeadAndAlignedColumns) {
    MixerSettings settings = Cows(40, 5);
    settings.capacityKg = 1000;
    Result<MixerSheet> r = buildMixerSheet(m, settings, Silage(32));
    ASSERT_TRUE(r);
    r->design = "007 試験設計";
    m.printHeader = {"2024", "05", "01", "北牧場"};
    m.DesignerName = "佐藤";
    TextSurface text;
    printMixerSheet(m, *r, text, {13.0f, 9.75f});
    const std::vector<std::string> lines = text.lines();
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "  2024年05月01日      北牧場  様      設計:佐藤 (By MVS WIN)");
    EXPECT_EQ(lines[3], std::string(44, ' ') + "ミキサー積込表");
    EXPECT_EQ(lines[6], "   設計 : 007 試験設計");
    EXPECT_EQ(lines[7].find("積込回数 : 2"), 3u) << lines[7];
    EXPECT_NE(lines[7].find("1回あたり頭数 : 20"), std::string::npos) << lines[7];
    EXPECT_NE(lines[8].find("ミキサー容量(kg) : 1000"), std::string::npos) << lines[8];

    // Each load: title, heading, rule, rows, rule, total; each value ends in
    // its column, the name starts in column 7.
    const int wagonEnds[] = {4, 0, 51, 61, 71, 81, 85};
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        const std::size_t title = 10 + 9 * static_cast<std::size_t>(load);
        EXPECT_EQ(lines[title], " 積込 " + std::to_string(load + 1) + "/2");
        const std::string& heading = lines[title + 1];
        EXPECT_EQ(TextSurface::ColumnOf(heading, "飼料名"), 7);
        EXPECT_EQ(TextSurface::Columns(heading, 76, 81), "実測値");
        EXPECT_EQ(TextSurface::Columns(heading, 84, 85), "済");
        EXPECT_EQ(lines[title + 2], "  " + std::string(83, '-'));
        for (std::size_t i = 0; i < r->rows.size(); ++i) {
            const std::string& line = lines[title + 3 + i];
            const std::vector<std::string> row = mixerRowCells(*r, i);
            const std::vector<std::string> cells = {row[0], row[2], row[4], row[6], row[7], "________", "□"};
            EXPECT_EQ(TextSurface::ColumnOf(line, cells[1]), 7) << line;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (c == 1) continue;
                const int width = CellCount(cells[c]);
                EXPECT_EQ(TextSurface::Columns(line, wagonEnds[c] - width + 1, wagonEnds[c]), cells[c])
                    << line << " column " << c;
            }
        }
        EXPECT_EQ(TextSurface::Columns(lines[title + 3], 55, 61), "  492.2");
        EXPECT_EQ(lines[title + 6], lines[title + 2]);
        EXPECT_EQ(TextSurface::Columns(lines[title + 7], 55, 61), "  786.2");
    }
    EXPECT_NE(lines[28].find("1頭1日あたり費用(円) : 1072.3"), std::string::npos) << lines[28];
    EXPECT_NE(lines[29].find("乾物充足率(%) : 97.4"), std::string::npos) << lines[29];

    // The whole table: heading, rule, rows.
    const int head = 33;
    EXPECT_EQ(TextSurface::ColumnOf(lines[head], "飼料名"), 11);
    EXPECT_EQ(lines[head + 1], "  " + std::string(100, '-'));
    const int ends[] = {4, 8, 0, 51, 61, 71, 81, 91, 102};
    for (std::size_t i = 0; i < r->rows.size(); ++i) {
        const std::string& line = lines[head + 2 + i];
        const std::vector<std::string> cells = mixerRowCells(*r, i);
        EXPECT_EQ(TextSurface::ColumnOf(line, cells[2]), 11) << line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c == 2) continue;
            const int width = CellCount(cells[c]);
            EXPECT_EQ(TextSurface::Columns(line, ends[c] - width + 1, ends[c]), cells[c]) << line << " column " << c;
        }
    }
    EXPECT_EQ(lines[head + 5], lines[head + 1]);
    EXPECT_EQ(TextSurface::Columns(lines[head + 6], 75, 81), "  786.2");

    // A feed weighed apart is marked in the scale column, and the sheet says
    // what that means.
    SetSlot(m, 5, "食塩", 100, 0.01, 25, 1000);
    Recalculate(m);
    const Result<MixerSheet> salted = buildMixerSheet(m, settings, Silage(32));
    ASSERT_TRUE(salted);
    TextSurface body;
    printMixerSheetBody(*salted, body);
    const std::vector<std::string> bodyLines = body.lines();
    const auto salt = std::find_if(bodyLines.begin(), bodyLines.end(),
                                   [](const std::string& l) { return l.find("食塩") != std::string::npos; });
    ASSERT_NE(salt, bodyLines.end());
    EXPECT_EQ(TextSurface::Columns(*salt, 55, 71), "   0.21  別途計量") << *salt;
    EXPECT_NE(std::find(bodyLines.begin(), bodyLines.end(), std::string("   ") + kMixerApartNote), bodyLines.end());
}

// ---- kept settings ----------------------------------------------------------

class MixerSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mavrel_mixer_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        design = dir + "/MvlFeed.mvp";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir, design;
};

void ExpectSame(const MixerSettings& a, const MixerSettings& b) {
    EXPECT_EQ(a.cows, b.cows);
    EXPECT_EQ(a.batchKg, b.batchKg);
    EXPECT_EQ(a.refusalPercent, b.refusalPercent);
    EXPECT_EQ(a.capacityKg, b.capacityKg);
    EXPECT_EQ(a.order, b.order);
}

TEST_F(MixerSettingsFile, RoundTripKeepsEveryDesign) {
    MixerSettings byCows;
    byCows.cows = 40;
    byCows.refusalPercent = 5;
    byCows.capacityKg = 1234.5;
    byCows.order = {11, 2, 1};
    MixerSettings byBatch;
    byBatch.cows.reset();
    byBatch.batchKg = 0.1 + 0.2;  // not a short decimal: full precision must survive
    byBatch.refusalPercent = 2.5;

    const MixerSettingsBook book{{7, byCows}, {300, byBatch}, {1, MixerSettings{}}};
    const Result<MixerSettingsBook> back = parseMixerSettings(formatMixerSettings(book));
    ASSERT_TRUE(back) << back.message();
    ASSERT_EQ(back->size(), 3u);
    for (const auto& [n, s] : book) {
        SCOPED_TRACE(n);
        ExpectSame(back->at(n), s);
    }

    // Through the side file beside the design file.
    EXPECT_EQ(mixerSettingsPath(design), design + ".mixer.json");
    Result<MixerSettings> missing = loadMixerSettings(design, 7);
    ASSERT_TRUE(missing);
    ExpectSame(*missing, MixerSettings{});
    ASSERT_TRUE(saveMixerSettings(design, 7, byCows));
    ASSERT_TRUE(saveMixerSettings(design, 300, byBatch));
    byCows.cows = 41;
    ASSERT_TRUE(saveMixerSettings(design, 7, byCows));
    const Result<MixerSettings> seven = loadMixerSettings(design, 7);
    const Result<MixerSettings> last = loadMixerSettings(design, 300);
    const Result<MixerSettings> other = loadMixerSettings(design, 8);
    ASSERT_TRUE(seven && last && other);
    ExpectSame(*seven, byCows);
    ExpectSame(*last, byBatch);
    ExpectSame(*other, MixerSettings{});
}

TEST_F(MixerSettingsFile, DamagedFileIsReportedAndNotOverwritten) {
    const char* damaged[] = {
        "",
        "{",
        "[]",
        R"({"format":"other","version":1,"designs":{}})",
        R"({"format":1,"version":1,"designs":{}})",
        R"({"format":null,"version":1,"designs":{}})",
        R"({"version":1,"designs":{}})",
        R"({"format":"MAVREL mixer sheet settings","version":2,"designs":{}})",
        R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{"301":{}}})",
        R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{"x":{}}})",
        R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{"3":{"cows":"forty"}}})",
        R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{"3":{"cows":40.5}}})",
        R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{"3":{"order":[1,21]}}})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseMixerSettings(text).kind(), ErrorKind::kBadFormat);
        { std::ofstream(mixerSettingsPath(design), std::ios::binary) << text; }
        const Result<MixerSettings> loaded = loadMixerSettings(design, 3);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.kind(), ErrorKind::kBadFormat);
        EXPECT_NE(loaded.message().find(mixerSettingsPath(design)), std::string::npos);
        EXPECT_FALSE(saveMixerSettings(design, 3, MixerSettings{}));
        EXPECT_EQ(Slurp(mixerSettingsPath(design)), text);
    }
}

// Nesting deeper than the format (with room for what a later version adds)
// is refused before it is parsed, and a key of any length gives a short
// message.
TEST_F(MixerSettingsFile, DeepOrLongFilesAreRefusedInShort) {
    const std::string head = R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{"3":{"later":)";
    const std::size_t n = 100000;
    const struct {
        std::string text;
        const char* named;
    } cases[] = {
        {std::string(n, '[') + std::string(n, ']'), "入れ子が深すぎます"},
        {head + std::string(6, '[') + std::string(6, ']') + "}}}", "入れ子が深すぎます"},
        {R"({"format":"MAVREL mixer sheet settings","version":1,"designs":{")" + std::string(n, '7') + R"(":{}}})",
         "設計番号 7777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        const Result<MixerSettingsBook> r = parseMixerSettings(c.text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.kind(), ErrorKind::kBadFormat);
        EXPECT_NE(r.message().find(c.named), std::string::npos) << r.message().substr(0, 200);
        EXPECT_LT(r.message().size(), 200u);
    }
    // A member of a later version nested within the room is read past.
    EXPECT_TRUE(parseMixerSettings(head + std::string(4, '[') + std::string(4, ']') + "}}}"));
}

}  // namespace
}  // namespace mavrel
