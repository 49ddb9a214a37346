// mavrel-calc optimise run as a separate process on the sample design file:
// the text and JSON results and every exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/designfile.h"
#include "tests/support/calcrunner.h"
#include "tests/support/design.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using Json = nlohmann::ordered_json;
using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;

using clitest::Quote;
using Outcome = clitest::CalcRun;

// Every test gets its own ScratchDir. Its path goes to RunCalc with each run, and the limits files
// a test writes live in it.
class Optimise : public testing::Test {
protected:
    // Takes args by value so "optimise" can go in front without touching the caller's vector. Exit
    // status, stdout and stderr come back together in one CalcRun.
    Outcome run(std::vector<std::string> args) const {
        args.insert(args.begin(), "optimise");
        return clitest::RunCalc(args, dir_.path().string());
    }
    // Writes the JSON text to a file of that name in the scratch directory and returns its path,
    // ready to pass after --limits.
    std::string limits(const std::string& name, const std::string& json) const {
        const std::string path = dir_.file(name);
        Spit(path, json);
        return path;
    }
    // Parses without exceptions. A parse failure gives a discarded value and a test failure that
    // prints the text, instead of ending the test with a throw.
    static Json parsed(const std::string& text) {
        Json j = Json::parse(text, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << text;
        return j;
    }
    const std::string sample_ = clitest::Data("sample.mvp");
    ScratchDir dir_;
};

// The JSON object has exactly the documented keys; `balance` is the object
// `balance --json` prints, here for the applied amounts; the cost is the
// cost of the amounts; text and JSON give the same amounts.
TEST_F(Optimise, JsonHoldsTheDocumentedKeys) {
    const Outcome r = run({sample_, "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = parsed(r.out);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    // Checks the order as well as the names, since ordered_json keeps keys in the order they were
    // written.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"design", "title", "status", "cost", "amounts", "applied", "cost_applied",
                                        "balance", "shadow_prices", "entry_prices", "price_ranges", "no_minimum"}));
    EXPECT_EQ(j["no_minimum"], Json::array());
    EXPECT_EQ(j["status"], "optimal");
    // One entry per slot, and index i is slot i+1, so slot 11 is index 10 below. The loops further
    // down walk the same 20 indices through amounts, applied and balance.ration.
    ASSERT_EQ(j["amounts"].size(), 20u);
    ASSERT_EQ(j["applied"].size(), 20u);

    // `balance --json` of the same design, for its keys, cow and requirement.
    const std::string cmd = Quote(clitest::CalcPath()) + " balance " + Quote(sample_) + " 1 --json";
    // Runs balance through popen, so the quoted paths form one shell command. A pclose result of 0
    // means the child exited with status 0.
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buf[4096];
    // Reads in 4096-byte chunks until fread returns 0 at the end of the pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) printed.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0);
    const Json balance = parsed(printed);
    const Json& ours = j["balance"];
    std::vector<std::string> balanceKeys, ourKeys;
    for (const auto& [k, v] : balance.items()) balanceKeys.push_back(k);
    for (const auto& [k, v] : ours.items()) ourKeys.push_back(k);
    EXPECT_EQ(ourKeys, balanceKeys);
    EXPECT_EQ(ours["cow"], balance["cow"]);
    EXPECT_EQ(ours["requirement"], balance["requirement"]);

    // Recomputes the cost from the unrounded amounts at yen per kg, which is pack price divided by
    // pack size. A slot whose pack size is 0 adds nothing, which keeps the division by zero out.
    double cost = 0;
    for (std::size_t i = 0; i < 20; ++i) {
        const Json& slot = ours["ration"][i];
        const double applied = j["applied"][i];
        const double amount = j["amounts"][i];
        EXPECT_EQ(slot["amount"].get<double>(), applied) << i;
        // Applied amounts must be whole hundredths of a kg. For example, 3.456 gives 345.6 against
        // 346 and fails, while 3.46 gives 346 within 1e-9. Applied may differ from the solver's
        // amount by at most 0.05 kg.
        EXPECT_NEAR(applied * 100, std::round(applied * 100), 1e-9) << i;
        EXPECT_NEAR(applied, amount, 0.05) << i;
        if (slot["pack_size"].get<double>() > 0)
            cost += amount * slot["pack_price"].get<double>() / slot["pack_size"].get<double>();
    }
    // The tolerance is relative: for a cost of 500 yen the two may differ by 5e-7 yen.
    EXPECT_NEAR(j["cost"].get<double>(), cost, 1e-9 * cost);
    double appliedCost = 0;
    for (std::size_t i = 0; i < 20; ++i) {
        const Json& slot = ours["ration"][i];
        if (slot["pack_size"].get<double>() > 0)
            appliedCost +=
                j["applied"][i].get<double>() * slot["pack_price"].get<double>() / slot["pack_size"].get<double>();
    }
    // cost_applied is the same sum taken over the rounded applied amounts, so it differs from cost
    // only through rounding.
    EXPECT_NEAR(j["cost_applied"].get<double>(), appliedCost, 1e-9 * appliedCost);
    // Each shadow price names its limit as a dotted key, such as TDN.min, and gives a number in
    // yen per unit.
    for (const Json& sp : j["shadow_prices"]) {
        EXPECT_TRUE(sp["limit"].get<std::string>().find('.') != std::string::npos);
        EXPECT_TRUE(sp["yen_per_unit"].is_number());
    }

    const Outcome text = run({sample_, "1"});
    ASSERT_EQ(text.status, 0) << text.err;
    // rfind with position 0 equal to 0 is a starts-with test: the text output begins with the
    // design's heading.
    EXPECT_EQ(text.out.rfind("001 計算例", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("すべての制限を満たす最も安い給与量です。"), std::string::npos);
    char line[64];
    // The line for slot 11 is built with the JSON applied amount in a 9-wide, two-decimal field.
    // It must appear verbatim in the text output, so text and JSON give the same amount.
    std::snprintf(line, sizeof line, "11  自由     10.00 %9.2f", j["applied"][10].get<double>());
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

// Limits from a file: a fixed slot keeps its amount, and limits no ration
// meets give the nearest ration with exit status 3 and its misses.
TEST_F(Optimise, LimitsFileAndTheNearestRation) {
    // Fixing slot 1 keeps its design amount of 8 kg as applied[0]. The NDF_DM and NDF_BW ratios
    // are given with no bounds.
    const Outcome fixed =
        run({sample_, "1", "--json", "--limits",
             limits("fixed.json", R"({"slots": {"1": {"mode": "fixed"}}, "ratios": {"NDF_DM": {}, "NDF_BW": {}}})")});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(parsed(fixed.out)["applied"][0].get<double>(), 8);

    // A TDN minimum of 100 and a DM maximum of 80, on the scale of balance.sufficiency. Defaults
    // are off, so only these two apply. No ration meets both, so the command exits 3 and still
    // prints the nearest ration.
    const std::string tight =
        limits("tight.json", R"({"nutrients": {"TDN": {"min": 100}, "DM": {"max": 80}}, "defaults": false})");
    const Outcome near = run({sample_, "1", "--json", "--limits", tight});
    ASSERT_EQ(near.status, 3) << near.err;
    const Json j = parsed(near.out);
    EXPECT_EQ(j["status"], "infeasible");
    ASSERT_TRUE(j.contains("violations"));
    ASSERT_FALSE(j["violations"].empty());
    // Each miss names one of the two limits, how many kg it is off, and that gap as a percentage
    // of the requirement.
    for (const Json& v : j["violations"]) {
        const std::string limit = v["limit"];
        EXPECT_TRUE(limit == "TDN.min" || limit == "DM.max") << limit;
        EXPECT_GT(v["amount"].get<double>(), 0);
        EXPECT_EQ(v["unit"], "kg");
        EXPECT_TRUE(v["percent_of_requirement"].is_number());
    }
    const Outcome text = run({sample_, "1", "--limits", tight});
    EXPECT_EQ(text.status, 3);
    EXPECT_NE(text.out.find("満たせない制限"), std::string::npos) << text.out;
    for (const Json& v : j["violations"]) {
        const std::string limit = v["limit"];
        char line[128];
        // The text lists the same misses, one per line. DM shows as an excess (超過) and TDN as a
        // shortfall (不足), with the amount to two decimals and the percentage to one. The %% prints
        // a literal percent sign.
        if (limit == "DM.max")
            std::snprintf(line, sizeof line, "\n  DM %.2f kg 超過 (要求量の %.1f%%)\n", v["amount"].get<double>(),
                          v["percent_of_requirement"].get<double>());
        else
            std::snprintf(line, sizeof line, "\n  TDN %.2f kg 不足 (要求量の %.1f%%)\n", v["amount"].get<double>(),
                          v["percent_of_requirement"].get<double>());
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
    }
}

// The DM maximum holds in the nearest ration: the cow cannot eat more.
TEST_F(Optimise, NearestRationKeepsTheDMMaximumAndSaysWhatItCarries) {
    const std::string tight =
        limits("tight.json", R"({"nutrients": {"TDN": {"min": 100}, "DM": {"max": 80}}, "defaults": false})");
    const Outcome near = run({sample_, "1", "--json", "--limits", tight});
    ASSERT_EQ(near.status, 3) << near.err;
    const Json j = parsed(near.out);
    // A slack of 0.1 over the limit of 80 allows for rounding in the reported sufficiency.
    EXPECT_LE(j["balance"]["sufficiency"]["DM"].get<double>(), 80 + 0.1);
    ASSERT_EQ(j["violations"].size(), 1u);
    EXPECT_EQ(j["violations"][0]["limit"], "TDN.min");
    // With DM held and TDN short, the milk this ration supports is limited by an energy measure
    // and stays below 30 kg.
    const std::string limiting = j["supported_milk"]["limiting"];
    EXPECT_TRUE(limiting == "TDN" || limiting == "DE" || limiting == "ME") << limiting;  // energy is short
    EXPECT_LT(j["supported_milk"]["milk"].get<double>(), 30);
    // With defaults off, the tight file leaves DM, CP, Ca and P with no lower limit (DM has only a
    // maximum). no_minimum lists them in this order, and the text joins them with ・.
    EXPECT_EQ(j["no_minimum"], (Json::array({"DM", "CP", "Ca", "P"})));
    const Outcome text = run({sample_, "1", "--limits", tight});
    EXPECT_NE(text.out.find("この給与量で乳量 "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nDM・CP・Ca・P に下限がありません。"), std::string::npos) << text.out;
}

// --feeds: the feeds of the list not in the ration with their entry prices,
// on the side asked for.
TEST_F(Optimise, FeedListEntryPrices) {
    const std::string feeds = std::string(MAVREL_TEST_DATA) + "/sample.mvf";
    const Outcome plain = run({sample_, "1", "--json"});
    // Without --feeds the key is absent altogether.
    EXPECT_FALSE(parsed(plain.out).contains("feed_list_entry_prices"));
    // Holds the basal list in [0] and the production list in [1] for the comparison after the
    // loop.
    Json bySide[2];
    int k = 0;
    for (const char* side : {"basal", "production"}) {
        const Outcome r = run({sample_, "1", "--json", "--feeds", feeds, "--side", side});
        ASSERT_EQ(r.status, 0) << r.err;
        const Json j = parsed(r.out);
        ASSERT_TRUE(j.contains("feed_list_entry_prices"));
        const Json& list = j["feed_list_entry_prices"];
        ASSERT_FALSE(list.empty());
        for (const Json& e : list) {
            std::vector<std::string> keys;
            for (const auto& [key, v] : e.items()) keys.push_back(key);
            EXPECT_EQ(keys, (std::vector<std::string>{"number", "name", "price_per_kg", "entry_price_per_kg"}));
            // A feed offered for entry is never one already in the ration, compared by name.
            for (const Json& slot : j["balance"]["ration"]) EXPECT_NE(slot["name"], e["name"]);
        }
        bySide[k++] = list;
    }
    // LDM/DM counts the basal side only: the two sides price a forage apart.
    EXPECT_NE(bySide[0], bySide[1]);
    const Outcome text = run({sample_, "1", "--feeds", feeds});
    // Without --side, the text prices the list as if each feed went on the concentrate side
    // (濃厚飼料側).
    EXPECT_NE(text.out.find("飼料リストの飼料 (濃厚飼料側に入れたとき"), std::string::npos) << text.out;
    // An unknown side is bad input and exits with status 2.
    EXPECT_EQ(run({sample_, "1", "--feeds", feeds, "--side", "left"}).status, 2);
}

// --vary: one row per value, each the result of that value alone; exit 0
// when every row is optimal, 3 when one is not, 2 for bad input.
TEST_F(Optimise, ParametricRanging) {
    // TDN.min from 100 to 104 in steps of 2 gives three rows, 100, 102 and 104, with both ends
    // included. The output is JSON even though --json is not given.
    const Outcome r = run({sample_, "1", "--vary", "TDN.min", "--from", "100", "--to", "104", "--step", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = parsed(r.out);
    EXPECT_EQ(j["vary"], "TDN.min");
    ASSERT_EQ(j["rows"].size(), 3u);
    double last = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& row = j["rows"][i];
        std::vector<std::string> keys;
        for (const auto& [key, v] : row.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"value", "status", "cost", "amounts"}));
        EXPECT_EQ(row["value"].get<double>(), 100 + 2.0 * static_cast<double>(i));
        EXPECT_EQ(row["status"], "optimal");
        EXPECT_EQ(row["amounts"].size(), 20u);
        // Each row costs at least as much as the one before. last starts at 0, so the first row
        // passes whenever its cost is not negative.
        EXPECT_GE(row["cost"].get<double>(), last);  // more TDN costs more
        last = row["cost"];
        // The row is what optimise gives with that value alone changed.
        const std::string one =
            limits("tdn" + std::to_string(i) + ".json",
                   R"({"nutrients": {"TDN": {"min": )" + std::to_string(100 + 2 * i) + R"(, "max": 110}}})");
        const Json alone = parsed(run({sample_, "1", "--json", "--limits", one}).out);
        EXPECT_NEAR(alone["cost"].get<double>(), row["cost"].get<double>(), 1e-6 * row["cost"].get<double>());
    }
    // A group 穀類 holding slot 11, capped at 10 kg of DM. The ranging run below varies that cap as
    // group:穀類.max on design 3.
    const std::string groups = limits("g.json", R"({"groups": [{"name": "穀類", "slots": [11], "max_kg_dm": 10}]})");
    // Values 4, 8, 12 and 16. The lowest cap gives an infeasible row that still carries a cost,
    // the highest gives an optimal row, and one infeasible row is enough for exit 3.
    const Outcome some =
        run({sample_, "3", "--limits", groups, "--vary", "group:穀類.max", "--from", "4", "--to", "16", "--step", "4"});
    EXPECT_EQ(some.status, 3) << some.err;
    const Json rows = parsed(some.out)["rows"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["status"], "infeasible");
    EXPECT_TRUE(rows[0]["cost"].is_number());
    EXPECT_EQ(rows[3]["status"], "optimal");

    // Four bad inputs: the unknown key TDM, a missing --step, a range from 0 to 300 at step 1, and
    // price:21. Each must exit 2 with nothing on stdout.
    const std::vector<std::vector<std::string>> bad = {
        {"--vary", "TDM.min", "--from", "1", "--to", "2", "--step", "1"},
        {"--vary", "TDN.min", "--from", "1", "--to", "2"},
        {"--vary", "TDN.min", "--from", "0", "--to", "300", "--step", "1"},
        {"--vary", "price:21", "--from", "0", "--to", "3", "--step", "1"},
    };
    for (const auto& args : bad) {
        std::vector<std::string> all = {sample_, "1"};
        all.insert(all.end(), args.begin(), args.end());
        const Outcome b = run(all);
        EXPECT_EQ(b.status, 2) << args[1];
        EXPECT_EQ(b.out, "");
    }
}

TEST_F(Optimise, HelpNamesTheCommandAndItsExitStatus) {
    // --help goes through run, so the child sees "optimise --help". It exits 0 and prints the
    // usage line and the meaning of exit 3.
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("optimise FILE.mvp N [--limits LIMITS.json] [--json]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("optimise: 3 no ration meets every"), std::string::npos) << r.out;
}

// Every failure: its exit status, nothing on stdout and one line on stderr
// that names what is at fault.
TEST_F(Optimise, ExitStatusOfEveryFailure) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* named;
    };
    // Each file below breaks one rule of the limits format. In the table, each is paired with the
    // text stderr must contain.
    const std::string unknownKey = limits("unknown.json", R"({"nutrients": {"TDM": {"min": 100}}})");
    const std::string notNumber = limits("text.json", R"({"ratios": {"NR": {"max": "six"}}})");
    const std::string reversed = limits("reversed.json", R"({"nutrients": {"CP": {"min": 130, "max": 100}}})");
    const std::string broken = limits("broken.json", R"({"nutrients": )");
    const std::string none = limits(
        "none.json", R"({"slots": {"1": {"mode": "excluded"}, "2": {"mode": "excluded"}, "11": {"mode": "fixed"}}})");
    const std::string clash = limits("clash.json", R"({"slots": {"1": {"min": 1}, "2": {"min": 1}}, "max_feeds": 1})");
    // Once an abort in the solver (exit 134), a message blaming feed limits
    // there were not, and a stack overflow (139).
    const std::string huge = limits("huge.json", R"({"nutrients": {"TDN": {"min": 1e101}}})");
    const std::string big = limits("big.json", R"({"ratios": {"NDF_DM": {"min": 1e50}}})");
    const std::string heavy = limits("heavy.json", R"({"slots": {"3": {"max": 1e300}}})");
    // 100000 nested empty arrays must end in exit 2 and 入れ子が深すぎます, not in a crash.
    const std::string deep = limits("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    // Exit 2 marks bad arguments or limits, 1 a file that cannot be read, and 3 limits that no
    // ration meets.
    const Case cases[] = {
        {{}, 2, "missing arguments"},
        {{sample_}, 2, "missing arguments"},
        {{sample_, "1", "2"}, 2, "unexpected argument 2"},
        {{sample_, "0"}, 2, "1 to 300"},
        {{sample_, "1", "--xml"}, 2, "--xml"},
        {{sample_, "1", "--limits"}, 2, "--limits"},
        {{dir_.file("missing.mvp"), "1"}, 1, "missing.mvp"},
        {{sample_, "1", "--limits", dir_.file("missing.json")}, 1, "missing.json"},
        {{sample_, "1", "--limits", unknownKey}, 2, "nutrients.TDM"},
        {{sample_, "1", "--limits", notNumber, "--json"}, 2, "ratios.NR.max"},
        {{sample_, "1", "--limits", reversed}, 2, "nutrients.CP の min 130 が max 100"},
        {{sample_, "1", "--limits", broken}, 2, "JSON"},
        {{sample_, "1", "--limits", none}, 2, "候補の飼料がありません"},
        {{sample_, "1", "--limits", clash}, 3, "飼料の制限"},
        {{sample_, "1", "--limits", huge}, 2, "nutrients.TDN.min 1e+101 が範囲外です (0 から 1000)"},
        {{sample_, "1", "--limits", big, "--json"}, 2, "ratios.NDF_DM.min 1e+50 が範囲外です"},
        {{sample_, "1", "--limits", heavy}, 2, "slots.3.max 1e+300 が範囲外です"},
        {{sample_, "1", "--limits", deep}, 2, "入れ子が深すぎます"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // Exactly one line: the only newline is the last character. The ASSERT above is needed
        // because on an empty stderr, size() - 1 wraps to npos and would equal the failed find.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

// A figure the solver cannot compute with (a price of 3e38 yen a pack) is
// reported with exit 5, never passed on to the solver library.
TEST_F(Optimise, AFigureTooLargeForTheSolverIsReported) {
    // Copies design 1 of the sample, then prices ration entry 1 at 3e38 yen for a pack of 1, close
    // to the largest float.
    Model m;
    m.ActiveDesignFile = sample_;
    ASSERT_TRUE(testutil::ApplyStoredDesign(m, 1));
    m.ration[1].PackPrice = 3e38f;
    m.ration[1].PackSize = 1;
    // The copy goes to a new file in the scratch directory, created empty first, so the sample
    // stays as it was for other tests.
    m.ActiveDesignFile = dir_.file("dear.mvp");
    ASSERT_TRUE(CreateEmptyDesignFile(m.ActiveDesignFile));
    ASSERT_TRUE(WriteDesign(m, 1, "高すぎる価格"));
    // Text output and --json must both give exit 5, an empty stdout and the same message.
    for (const char* json : {"", "--json"}) {
        std::vector<std::string> args = {m.ActiveDesignFile, "1"};
        if (*json) args.push_back(json);
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 5) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("計算で扱えない大きさの値"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace mavrel
