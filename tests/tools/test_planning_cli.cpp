// mavrel-calc batch and allowable run as a separate process on the sample
// design file (design 1: 8 kg hay at 88 % DM and 60 yen/kg, 20 kg corn silage
// at 25 % and 15 yen/kg, 10 kg concentrate at 88 % and 1000 yen per 20 kg,
// for a 600 kg cow giving 30 kg of 3.8 % milk).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/allowable.h"
#include "engine/calc.h"
#include "shell/designfile.h"
#include "tests/support/calcrunner.h"
#include "tests/support/design.h"
#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

using nlohmann::json;

class PlanningCli : public clitest::CliTest {
protected:
    using Run = clitest::CalcRun;

    static json Json(const Run& r) {
        EXPECT_EQ(r.status, 0) << r.err;
        const json doc = json::parse(r.out, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << r.out;
        return doc;
    }

    static std::string Sample() { return clitest::Data("sample.mvp"); }
};

// 40 cows, silage at 32 % today, 5 % refusals, a 1000 kg mixer, concentrate
// and hay first. By hand: per cow 10 x 1.05 = 10.5, 8 x 1.05 = 8.4 and
// 20 x 25 / 32 x 1.05 = 16.40625 kg; 40 cows: 1412.25 kg, two loads of
// 706.125 kg read to 0.1 kg: 210.0, 168.0, 328.125 -> 328.1; scale 210.0,
// 378.0, 706.1. Cost per cow 525 + 504 + 246.09375 = 1275.09375 yen, per load
// x 20 = 25501.875 yen. DM per load, of the kilograms printed: 184.8,
// 147.84, 328.1 x 0.32 = 104.992 kg.
TEST_F(PlanningCli, BatchJson) {
    // Slot 2 is read at 32 % DM today instead of the stored 25 %; `--order 11,1` loads
    // concentrate, then hay, and the silage, not named, follows.
    const json doc = Json(Calc({"batch", Sample(), "1", "--cows", "40", "--refusal", "5", "--dm", "2=32", "--capacity",
                                "1000", "--order", "11,1", "--json"}));
    // 1412.25 kg for 40 cows does not fit the 1000 kg mixer, so the fewest equal loads that fit is
    // two.
    EXPECT_EQ(doc["loads"], 2);
    // Rows come in loading order, and each scale reading is the running sum of kilograms per load:
    // 210.0, then 210.0 + 168.0 = 378.0, then 378.0 + 328.1 = 706.1.
    const struct {
        int slot;
        const char* name;
        double kgPerCow, kgPerLoad, scaleAfter, dm;
    } rows[] = {{11, "配合飼料(乳牛用)", 10.5, 210.0, 210.0, 184.8},
                {1, "チモシー乾草", 8.4, 168.0, 378.0, 147.84},
                {2, "コーンサイレージ", 16.40625, 328.1, 706.1, 104.992}};
    // Only slots with an amount in the ration get a row, so this sample design gives exactly
    // three.
    ASSERT_EQ(doc["rows"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const json& row = doc["rows"][i];
        // Seven keys per row, so a field added to the JSON without a test shows up here.
        EXPECT_EQ(row.size(), 7u);
        EXPECT_EQ(row["weighed_apart"], false);
        EXPECT_EQ(row["slot"], rows[i].slot);
        EXPECT_EQ(row["name"], rows[i].name);
        // Kilograms per cow carry full precision, 16.40625 and not 16.4, so they are compared
        // within a tolerance.
        EXPECT_NEAR(row["kg_per_cow"].get<double>(), rows[i].kgPerCow, 1e-9);
        // Kilograms per load are already read to 0.1 kg, so they must match the printed figure
        // exactly.
        EXPECT_DOUBLE_EQ(row["kg_per_load"].get<double>(), rows[i].kgPerLoad);
        EXPECT_DOUBLE_EQ(row["scale_after"].get<double>(), rows[i].scaleAfter);
        // Dry matter is taken from the printed kilograms: 210.0 x 0.88 = 184.8, 168.0 x 0.88 =
        // 147.84.
        EXPECT_NEAR(row["dm_kg_per_load"].get<double>(), rows[i].dm, 1e-9);
    }
    // The total per load equals the last scale reading, 706.1.
    EXPECT_DOUBLE_EQ(doc["total_kg_per_load"].get<double>(), 706.1);
    EXPECT_NEAR(doc["cost_per_load"].get<double>(), 25501.875, 1e-6);
    EXPECT_NEAR(doc["cost_per_cow"].get<double>(), 1275.09375, 1e-9);
    EXPECT_EQ(doc["capacity_kg"], 1000);
    // 40 cows split over two loads gives 20 cows per load.
    EXPECT_EQ(doc["cows_per_load"], 20);
    // Dry matter per cow comes from the design amounts, without refusals or today's DM: 10 x 0.88
    // + 8 x 0.88 + 20 x 0.25 = 8.8 + 7.04 + 5 = 20.84.
    EXPECT_NEAR(doc["dm_kg_per_cow"].get<double>(), 20.84, 1e-9);
}

TEST_F(PlanningCli, BatchTextAndCsv) {
    // With `--batch-kg` and no `--cows`, the sheet is scaled to the given weight, so the cow count
    // can be fractional.
    const Run text = Calc({"batch", Sample(), "1", "--batch-kg", "500"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("飼料名"), std::string::npos);
    EXPECT_NE(text.out.find("コーンサイレージ"), std::string::npos);
    EXPECT_NE(text.out.find("バッチ重量(kg) : 500.0"), std::string::npos) << text.out;

    const Run csv = Calc({"batch", Sample(), "1", "--batch-kg", "500", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The CSV starts with the UTF-8 byte-order mark, followed at once by the design number and
    // title.
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBF設計,001 計算例", 0), 0u);
    // CSV lines end in CR LF, and the header row follows the design line.
    EXPECT_NE(csv.out.find("\r\n順,No.,飼料名,"), std::string::npos);
    // 500 kg for 38 kg per cow: 13.157... cows, 8 x 500 / 38 kg of hay; its
    // DM that of the 105.3 kg printed.
    EXPECT_NE(csv.out.find("\r\n1,01,チモシー乾草,88.0,88.0,8.00,105.3,105.3,92.7\r\n"), std::string::npos) << csv.out;
}

// Each bad command line must exit 2, print no sheet, and give a single line on standard error that
// contains the expected words.
TEST_F(PlanningCli, BatchErrors) {
    const struct {
        std::vector<std::string> args;  // after "batch FILE 1"
        int status;
        const char* message;
    } cases[] = {
        {{}, 2, "どちらか一方"},
        {{"--cows", "40", "--batch-kg", "100"}, 2, "どちらか一方"},
        {{"--cows", "0"}, 2, "頭数は1～9999頭"},
        {{"--cows", "-3"}, 2, "頭数は1～9999頭"},
        {{"--cows", "4.5"}, 2, "--cows must be a whole number"},
        {{"--cows", "40", "--cows", "41"}, 2, "--cows given twice"},
        {{"--batch-kg", "-3"}, 2, "バッチ重量は0kgより"},
        {{"--batch-kg", "abc"}, 2, "--batch-kg must be a number"},
        {{"--cows", "40", "--refusal", "25"}, 2, "残飼の見込みは0～20%"},
        {{"--cows", "40", "--dm", "2=0"}, 2, "「コーンサイレージ」(No.2)の本日の乾物率"},
        {{"--cows", "40", "--dm", "2=101"}, 2, "本日の乾物率"},
        {{"--cows", "40", "--dm", "2"}, 2, "--dm must be SLOT=PERCENT"},
        {{"--cows", "40", "--dm", "21=30"}, 2, "--dm slot must be 1 to 20"},
        {{"--cows", "40", "--dm", "5=30"}, 2, "No.5には給与量がない"},
        {{"--cows", "40", "--capacity", "0"}, 2, "ミキサー容量は0kgより"},
        {{"--cows", "9999", "--capacity", "10"}, 2, "99回を超えます"},
        {{"--cows", "40", "--order", "1,x"}, 2, "--order must be slot numbers"},
        {{"--cows", "40", "--order", "1,5"}, 2, "積込順のNo.5には給与量がありません"},
        {{"--cows", "40", "--order", "1,1"}, 2, "No.1が2回"},
        {{"--cows", "40", "--json", "--csv"}, 2, "--json and --csv"},
        {{"--cows"}, 2, "--cows needs a value"},
        {{"--cows", "40", "--bogus"}, 2, "unknown option --bogus"},
        {{"--cows", "40", "extra"}, 2, "unexpected argument extra"},
        // Absurd figures once printed 300-digit cow counts or sheets of zeros;
        // each refusal names the option.
        {{"--batch-kg", "1e308"}, 2, "--batch-kg: バッチ重量は1～9999頭分"},
        {{"--batch-kg", "1e-300"}, 2, "--batch-kg: バッチ重量は1～9999頭分"},
        {{"--batch-kg", "0.01", "--capacity", "10"},
         2,
         "--batch-kg: バッチ重量は1～9999頭分 (38.0～379962.0kg) で指定してください: 0.01kg"},
        {{"--cows", "40", "--dm", "2=1e-300"},
         2,
         "--dm: 「コーンサイレージ」(No.2)の本日の乾物率は1～100%で指定してください: 1e-300%"},
        {{"--cows", "40", "--capacity", "1e-300"}, 2, "99回を超えます"},
        {{"--cows", "10000"}, 2, "--cows: 頭数は1～9999頭で指定してください: 10000頭"},
        {{"--cows", "40", "--refusal", "1e300"}, 2, "--refusal: 残飼の見込みは0～20%で指定してください: 1e+300%"},
        {{"--cows", "40", "--capacity", "-1e300"},
         2,
         "--capacity: ミキサー容量は0kgより大きい値で指定してください: -1e+300kg"},
    };
    for (const auto& c : cases) {
        // Every case shares the same file and design 1, so only the options differ.
        std::vector<std::string> args = {"batch", Sample(), "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Run r = Calc(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "") << "no sheet with nonsense figures";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The first newline must be the last character, so the message is one line ending in a
        // newline.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    }
    // An empty design, a design number out of range, a missing file.
    EXPECT_NE(Calc({"batch", Sample(), "300", "--cows", "3"}).err.find("給与量がないため"), std::string::npos);
    // Design 301 is outside 1 to 300, which is a command-line error (exit 2), while a missing file
    // below exits 1.
    EXPECT_EQ(Calc({"batch", Sample(), "301", "--cows", "3"}).status, 2);
    EXPECT_EQ(Calc({"batch", dir_ + "/missing.mvp", "1", "--cows", "3"}).status, 1);
}

// The JSON figures must equal the engine's own result for the same design exactly, not just be
// close.
TEST_F(PlanningCli, AllowableJsonAgreesWithTheEngine) {
    const json doc = Json(Calc({"allowable", Sample(), "1", "--json"}));
    // Six top-level keys: the design number and title, then allowable, reason, limiting and
    // dm_intake_milk.
    ASSERT_EQ(doc.size(), 6u);  // design, title, allowable, reason, limiting, dm_intake_milk
    // In design 1 every nutrient gives a milk figure inside the range, so every reason is "yield".
    for (const char* key : {"CP", "DCP", "TDN", "DE", "ME", "Ca", "P"}) EXPECT_EQ(doc["reason"][key], "yield") << key;
    // Hand-checked in test_allowable.cpp: CP 28.33 limits, DM 31.21.
    EXPECT_NEAR(doc["allowable"]["CP"].get<double>(), 28.33, 0.01);
    EXPECT_NEAR(doc["allowable"]["TDN"].get<double>(), 29.37, 0.01);
    EXPECT_EQ(doc["limiting"], "CP");
    EXPECT_NEAR(doc["dm_intake_milk"].get<double>(), 31.21, 0.01);

    // The model is built the way the command builds it: the stored design is applied from the
    // sample file and recalculated before `allowableMilk` searches.
    Model m;
    m.ActiveDesignFile = Sample();
    ASSERT_TRUE(testutil::ApplyStoredDesign(m, 1));
    Recalculate(m);
    const Result<AllowableMilk> a = allowableMilk(m);
    ASSERT_TRUE(a);
    // This is indexed by the engine's nutrient constants, like `kKeys` in the command; slots 0 and
    // 1 are never read because the loop starts at `nCP`.
    const char* keys[] = {"", "", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
    ASSERT_EQ(doc["allowable"].size(), 7u);
    for (int n = nCP; n <= nP; ++n)
        EXPECT_EQ(doc["allowable"][keys[n]].get<double>(), a->figure[static_cast<std::size_t>(n)].milk) << keys[n];

    const Run text = Calc({"allowable", Sample(), "1"});
    ASSERT_EQ(text.status, 0);
    // In the text form the limiting nutrient carries a marker after its figure.
    EXPECT_NE(text.out.find("CP   28.33  ← 制限養分\n"), std::string::npos) << text.out;
}

// Short of maintenance: 0; above 100 kg: null; no limiting nutrient when
// every one is above the range.
TEST_F(PlanningCli, AllowableBelowAndAboveTheRange) {
    // Design 300 of the sample has no amounts, so every nutrient falls short of maintenance and
    // reads 0.
    const json empty = Json(Calc({"allowable", Sample(), "300", "--json"}));
    for (const char* key : {"CP", "DCP", "TDN", "DE", "ME", "Ca", "P"}) {
        EXPECT_EQ(empty["allowable"][key], 0) << key;
        EXPECT_EQ(empty["reason"][key], "below_maintenance") << key;
    }
    EXPECT_EQ(empty["dm_intake_milk"], 0);

    // A fresh design file in the test folder takes a design of 200 kg of concentrate, stored as
    // design 5.
    const std::string path = dir_ + "/plenty.mvp";
    ASSERT_TRUE(CreateEmptyDesignFile(path));
    Model m;
    m.ActiveDesignFile = path;
    m.cow = sample::Designs()[0].cow;
    m.ration[1] = sample::Slot(sample::Feeds()[3], 200, 20, 1000);  // 200 kg of concentrate
    ASSERT_TRUE(WriteDesign(m, 5, "多すぎる配合"));
    const json plenty = Json(Calc({"allowable", path, "5", "--json"}));
    for (const char* key : {"CP", "DCP", "TDN", "DE", "ME", "Ca", "P"}) {
        // Above the searched range a figure is null rather than a number.
        EXPECT_TRUE(plenty["allowable"][key].is_null()) << key;
        EXPECT_EQ(plenty["reason"][key], "above_range") << key;
    }
    EXPECT_TRUE(plenty["limiting"].is_null());
    EXPECT_TRUE(plenty["dm_intake_milk"].is_null());
    const Run text = Calc({"allowable", path, "5"});
    // In the text form the same case prints as "> 100".
    EXPECT_NE(text.out.find("TDN  > 100\n"), std::string::npos) << text.out;

    // A missing design number is a usage error (2), `--csv` is not an option of `allowable` (2),
    // and an unreadable file exits 1.
    EXPECT_EQ(Calc({"allowable", Sample()}).status, 2);
    EXPECT_EQ(Calc({"allowable", Sample(), "1", "--csv"}).status, 2);
    EXPECT_EQ(Calc({"allowable", dir_ + "/missing.mvp", "1"}).status, 1);
}

}  // namespace
}  // namespace mavrel
