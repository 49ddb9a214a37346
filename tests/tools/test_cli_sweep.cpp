// mavrel-calc sweep run as a separate process on the sample design file: the
// JSON rows against separate optimise runs, yields without a ration, the CSV
// the window exports, the text table and every exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/calcrunner.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using Json = nlohmann::ordered_json;
using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;

using Outcome = clitest::CalcRun;

// Returns keys in document order, which ordered_json keeps, so comparisons check order as well as
// names.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
}

// Splits on a separator of any length. A trailing separator adds no empty last line, so
// "a\r\nb\r\n" gives {"a","b"}, while "a\r\n\r\nb" keeps the empty line between. Empty text gives
// no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t next = text.find(end, pos);
        lines.push_back(text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        pos = next == std::string::npos ? text.size() : next + end.size();
    }
    return lines;
}

// run takes the command name, so balance and optimise can run beside sweep for comparison.
class SweepCli : public testing::Test {
protected:
    Outcome run(const std::string& command, std::vector<std::string> args) const {
        args.insert(args.begin(), command);
        return clitest::RunCalc(args, dir_.path().string());
    }
    Outcome sweep(const std::vector<std::string>& args) const { return run("sweep", args); }
    std::string limits(const std::string& name, const std::string& json) const {
        const std::string path = dir_.file(name);
        Spit(path, json);
        return path;
    }
    static Json parsed(const std::string& text) {
        Json j = Json::parse(text, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << text;
        return j;
    }
    const std::string sample_ = clitest::Data("sample.mvp");
    ScratchDir dir_;
};

// One row per yield with the documented keys; the row at the cow's own yield
// (30 kg) is what optimise prints for the design; the cost figures follow
// from the costs and the milk price.
TEST_F(SweepCli, JsonRowsAndTheOptimiseOfTheDesign) {
    // 28 to 32 in steps of 1, ends included, gives five rows. The cow's own yield of 30 kg is the
    // third, rows[2].
    const Outcome r =
        sweep({sample_, "1", "--from", "28", "--to", "32", "--step", "1", "--milk-price", "100", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = parsed(r.out);
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"design", "title", "current_milk", "milk_price", "rows"}));
    EXPECT_EQ(j["design"], 1);
    EXPECT_EQ(j["current_milk"], 30);
    EXPECT_EQ(j["milk_price"], 100);
    const Json& rows = j["rows"];
    ASSERT_EQ(rows.size(), 5u);

    const Outcome opt = run("optimise", {sample_, "1", "--json"});
    ASSERT_EQ(opt.status, 0) << opt.err;
    const Json alone = parsed(opt.out);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        SCOPED_TRACE(row.dump());
        EXPECT_EQ(Keys(row),
                  (std::vector<std::string>{"milk", "status", "sufficiency", "least_cost", "income_over_feed_cost",
                                            "marginal_cost_per_kg_milk", "misses", "message"}));
        const double milk = row["milk"];
        EXPECT_EQ(milk, 28.0 + static_cast<double>(i));
        EXPECT_EQ(Keys(row["sufficiency"]),
                  (std::vector<std::string>{"DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"}));
        ASSERT_EQ(row["status"], "optimal");
        const Json& lc = row["least_cost"];
        EXPECT_EQ(Keys(lc), (std::vector<std::string>{"cost", "cost_per_kg_milk", "amounts"}));
        const double cost = lc["cost"];
        // For example, at 29 kg and a cost of 800 yen, cost_per_kg_milk is 800/29 and income over
        // feed cost is 100 × 29 − 800 = 2100.
        EXPECT_NEAR(lc["cost_per_kg_milk"].get<double>(), cost / milk, 1e-9);
        EXPECT_NEAR(row["income_over_feed_cost"].get<double>(), 100 * milk - cost, 1e-9);
        // The first row has no earlier row, so its marginal cost is null. Each later row shows the
        // cost rise from the previous yield, which is per kg here because the step is 1.
        if (i == 0) {
            EXPECT_TRUE(row["marginal_cost_per_kg_milk"].is_null());
        } else {
            const double before = rows[i - 1]["least_cost"]["cost"];
            EXPECT_NEAR(row["marginal_cost_per_kg_milk"].get<double>(), cost - before, 1e-9);
        }
        // Only the 30 kg row is compared with optimise, because optimise works at the design's own
        // yield.
        if (milk != 30) continue;
        // The design's own yield: what optimise finds, and the sufficiency the
        // balance of the design shows.
        EXPECT_NEAR(cost, alone["cost"].get<double>(), 1e-7 * cost);
        // Amounts are compared slot by slot within 1e-6 kg over all 20 slots.
        for (std::size_t s = 0; s < 20; ++s)
            EXPECT_NEAR(lc["amounts"][s].get<double>(), alone["amounts"][s].get<double>(), 1e-6) << s;
    }
    const Outcome balance = run("balance", {sample_, "1", "--json"});
    ASSERT_EQ(balance.status, 0);
    const Json b = parsed(balance.out);
    ASSERT_TRUE(b.contains("sufficiency")) << balance.out;
    // rows[2] is the 30 kg row. Its sufficiency must match balance --json within 1e-9, key by key.
    for (const auto& [key, value] : rows[2]["sufficiency"].items())
        EXPECT_NEAR(value.get<double>(), b["sufficiency"][key].get<double>(), 1e-9) << key;
}

// Limits no ration meets at the higher yields: those rows stay, marked, with
// no least cost and what the nearest ration misses; the exit status says so
// while the whole table is printed.
TEST_F(SweepCli, YieldsWithoutARationAreMarked) {
    // A TDN minimum of 100 and a DM maximum of 85, with no defaults. The test requires at least
    // one infeasible row and at least one optimal row among 10, 20, 30, 40 and 50, without fixing
    // which.
    const std::string tight =
        limits("tight.json", R"({"nutrients": {"TDN": {"min": 100}, "DM": {"max": 85}}, "defaults": false})");
    const Outcome r = sweep({sample_, "1", "--from", "10", "--to", "50", "--step", "10", "--limits", tight, "--json"});
    ASSERT_EQ(r.status, 3) << r.err;
    const Json rows = parsed(r.out)["rows"];
    ASSERT_EQ(rows.size(), 5u);
    int marked = 0;
    for (const Json& row : rows) {
        if (row["status"] == "optimal") {
            // Optimal rows carry an empty misses list.
            EXPECT_TRUE(row["misses"].empty());
            continue;
        }
        ++marked;
        EXPECT_EQ(row["status"], "infeasible");
        // An infeasible row keeps its place. Its cost figures and marginal cost are null, and its
        // misses name only TDN.min or DM.max, each by a positive amount.
        EXPECT_TRUE(row["least_cost"].is_null());
        EXPECT_TRUE(row["income_over_feed_cost"].is_null());
        EXPECT_TRUE(row["marginal_cost_per_kg_milk"].is_null());
        ASSERT_FALSE(row["misses"].empty()) << row.dump();
        for (const Json& v : row["misses"]) {
            const std::string limit = v["limit"];
            EXPECT_TRUE(limit == "TDN.min" || limit == "DM.max") << limit;
            EXPECT_GT(v["amount"].get<double>(), 0);
        }
    }
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, 5);

    // Without --json, the same range exits 3. The table marks those rows 解なし and lists the yields
    // that have no least-cost ration.
    const Outcome text = sweep({sample_, "1", "--from", "10", "--to", "50", "--step", "10", "--limits", tight});
    EXPECT_EQ(text.status, 3);
    EXPECT_NE(text.out.find("解なし"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("最小費用の飼料がない乳量:"), std::string::npos) << text.out;
}

// The CSV is the window's export: UTF-8 with a byte order mark, CR LF, a
// heading row and one row per yield, the figures as the table shows them.
TEST_F(SweepCli, CsvIsTheWindowsExport) {
    // Step 2.5 from 20 to 30 gives 20, 22.5, 25, 27.5 and 30. The milk price of 95.5 appears in
    // one heading.
    const std::vector<std::string> range = {"--from", "20", "--to", "30", "--step", "2.5", "--milk-price", "95.5"};
    std::vector<std::string> args = {sample_, "1"};
    args.insert(args.end(), range.begin(), range.end());
    args.push_back("--csv");
    const Outcome csv = sweep(args);
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The output must start with the UTF-8 byte order mark EF BB BF and end with CR LF. The three
    // mark bytes are cut off before splitting.
    ASSERT_EQ(csv.out.rfind("\xEF\xBB\xBF", 0), 0u);
    ASSERT_EQ(csv.out.substr(csv.out.size() - 2), "\r\n");
    const std::vector<std::string> lines = Lines(csv.out.substr(3), "\r\n");
    // One heading plus five rows. Lines drops only the empty tail after the last CR LF.
    ASSERT_EQ(lines.size(), 6u);
    // Only a prefix of the heading is checked, up to the 備考 column and its comma.
    EXPECT_EQ(lines[0].rfind("乳量(kg/日),DM充足率(%),CP充足率(%),DCP充足率(%),TDN充足率(%),DE充足率(%),ME充足率(%),"
                             "Ca充足率(%),P充足率(%),最小飼料費(円/日),乳量1kgあたり飼料費(円/kg),"
                             "乳代－飼料費(円/日、乳価 95.5 円/kg),限界飼料費(円/kg),備考,",
                             0),
              0u)
        << lines[0];

    // The same range run as JSON gives the figures the CSV rows must show.
    args.back() = "--json";
    const Json rows = parsed(sweep(args).out)["rows"];
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char expected[128];
        // %g prints 22.5 as "22.5" and 20 as "20", matching the milk column. DM sufficiency
        // follows with one decimal.
        std::snprintf(expected, sizeof expected, "%g,%.1f,", rows[i]["milk"].get<double>(),
                      rows[i]["sufficiency"]["DM"].get<double>());
        EXPECT_EQ(lines[i + 1].rfind(expected, 0), 0u) << lines[i + 1];
        // Cost with one decimal, cost per kg with two, and income over feed cost with one. These
        // must appear together as three adjacent columns anywhere in the row.
        std::snprintf(expected, sizeof expected, ",%.1f,%.2f,%.1f,", rows[i]["least_cost"]["cost"].get<double>(),
                      rows[i]["least_cost"]["cost_per_kg_milk"].get<double>(),
                      rows[i]["income_over_feed_cost"].get<double>());
        EXPECT_NE(lines[i + 1].find(expected), std::string::npos) << expected << " in " << lines[i + 1];
    }
}

// The text table: the design's title, the cow's own yield marked.
TEST_F(SweepCli, TextTableMarksTheCowsYield) {
    // In the text table, the 30 kg line starts with " *" and the 29 kg line does not.
    const Outcome r = sweep({sample_, "1", "--from", "29", "--to", "31"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("001 計算例", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n *   30 "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\n *   29 "), std::string::npos) << r.out;

    // With "--help" in the command's place, the child sees only --help. Its usage line lists every
    // sweep option.
    const Outcome help = run("--help", {});
    EXPECT_NE(help.out.find("sweep FILE.mvp N [--from A --to B --step S] [--limits LIMITS.json] [--milk-price Y]"),
              std::string::npos)
        << help.out;
}

// Every failure: its exit status, nothing on stdout and one line on stderr
// naming what is at fault.
TEST_F(SweepCli, ExitStatusOfEveryFailure) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* named;
    };
    const std::string unknownKey = limits("unknown.json", R"({"nutrients": {"TDM": {"min": 100}}})");
    const std::string none = limits(
        "none.json", R"({"slots": {"1": {"mode": "excluded"}, "2": {"mode": "excluded"}, "11": {"mode": "fixed"}}})");
    // Once an abort in the solver (exit 134) and a stack overflow (139).
    const std::string huge = limits("huge.json", R"({"nutrients": {"TDN": {"min": 1e101}}})");
    const std::string deep = limits("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    // Exit 2 for: --json with --csv, a missing or non-numeric value, an end not above the start, a
    // step that is not positive or gives more than 200 points, a negative price, or figures too
    // large. Exit 1 for a file that cannot be read.
    const Case cases[] = {
        {{}, 2, "missing arguments"},
        {{sample_, "1", "2"}, 2, "unexpected argument 2"},
        {{sample_, "0"}, 2, "1 to 300"},
        {{sample_, "1", "--xml"}, 2, "--xml"},
        {{sample_, "1", "--json", "--csv"}, 2, "exclude each other"},
        {{sample_, "1", "--from"}, 2, "--from needs a value"},
        {{sample_, "1", "--step", "abc"}, 2, "--step needs a number: abc"},
        {{sample_, "1", "--milk-price", "nan"}, 2, "--milk-price needs a number"},
        {{sample_, "1", "--from", "30", "--to", "30"}, 2, "終了乳量 30 kg が開始乳量 30 kg より大きくありません"},
        {{sample_, "1", "--from", "40", "--to", "20"}, 2, "終了乳量 20 kg が開始乳量 40 kg より大きくありません"},
        {{sample_, "1", "--step", "0"}, 2, "刻み 0 kg が 0 以下です"},
        {{sample_, "1", "--step", "-1"}, 2, "刻み -1 kg が 0 以下です"},
        {{sample_, "1", "--step", "0.1"}, 2, "200 点を超えます"},
        {{sample_, "1", "--milk-price", "-1"}, 2, "--milk-price: 乳価 -1 円/kg が負です"},
        {{sample_, "1", "--milk-price", "1e308"}, 2, "--milk-price: 乳価 1e+308 円/kg が大きすぎます"},
        {{sample_, "1", "--to", "1e300"}, 2, "--to: 終了乳量 1e+300 kg が大きすぎます"},
        {{sample_, "1", "--limits", huge}, 2, "nutrients.TDN.min 1e+101 が範囲外です"},
        {{sample_, "1", "--limits", deep}, 2, "入れ子が深すぎます"},
        {{sample_, "1", "--limits", unknownKey}, 2, "nutrients.TDM"},
        {{sample_, "1", "--limits", none}, 2, "候補の飼料がありません"},
        {{dir_.file("missing.mvp"), "1"}, 1, "missing.mvp"},
        {{sample_, "1", "--limits", dir_.file("missing.json")}, 1, "missing.json"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const Outcome r = sweep(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // As for optimise: stderr holds one line, and its newline is the last character.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace mavrel
