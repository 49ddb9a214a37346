// One JSON style for every mavrel-calc command about a design, and exit
// statuses by the kind of failure, run as a separate process on a design whose
// silage is fed at 2.1 kg (a single in the file, 2.0999999046325684 as a double).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <string>
#include <vector>

#include "shell/designfile.h"
#include "tests/support/calcrunner.h"
#include "tests/support/sampledata.h"

namespace mavrel::clitest {
namespace {

using Json = nlohmann::ordered_json;

class JsonStyle : public CliTest {
protected:
    static void SetUpTestSuite() {
        CliTest::SetUpTestSuite();
        design_ = dir_ + "/style.mvp";
        ASSERT_TRUE(CreateEmptyDesignFile(design_));
        const std::vector<sample::SampleDesign> designs = sample::Designs();
        const sample::SampleDesign& first = designs[0];
        Model m;
        m.ActiveDesignFile = design_;
        m.cow = first.cow;
        for (const auto& [slot, contents] : first.slots) m.ration[slot] = contents;
        m.ration[2].Amount = 2.1;
        ASSERT_TRUE(WriteDesign(m, 7, "固定 2.1 kg"));
        fixed_ = dir_ + "/fixed.json";
        // Without the default limits, which this small ration cannot meet.
        Spit(fixed_, R"({"slots": {"2": {"mode": "fixed"}}, "defaults": false})");
    }

    static inline std::string design_, fixed_;
};

// Every command about a design opens its JSON with `design` and the trimmed
// `title`; every number is written by the one rule, so no whole number shows
// a decimal point and no single shows the digits of its binary expansion.
TEST_F(JsonStyle, EveryDesignCommandOpensWithTheDesignAndWritesNumbersAlike) {
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> keys;  // the command's own keys that follow, first ones
    };
    const Case cases[] = {
        {{"balance", design_, "7", "--json"}, {"cow", "ration"}},
        {{"batch", design_, "7", "--cows", "40", "--json"}, {"loads", "rows"}},
        {{"allowable", design_, "7", "--json"}, {"allowable", "reason", "limiting"}},
        {{"optimise", design_, "7", "--limits", fixed_, "--json"}, {"status", "cost", "amounts", "applied"}},
        {{"sweep", design_, "7", "--from", "20", "--to", "22", "--limits", fixed_, "--json"},
         {"current_milk", "milk_price", "rows"}},
    };
    const std::regex wholeWithPoint(R"([:,\[]-?[0-9]+\.0[,\]}])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CalcRun r = Calc(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json j = Json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        std::vector<std::string> keys;
        for (const auto& [k, v] : j.items()) keys.push_back(k);
        std::vector<std::string> expected{"design", "title"};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        ASSERT_GE(keys.size(), expected.size());
        keys.resize(expected.size());
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(j["design"], 7);
        EXPECT_EQ(j["title"], "固定 2.1 kg");
        std::smatch m;
        EXPECT_FALSE(std::regex_search(r.out, m, wholeWithPoint)) << m.str();
        EXPECT_EQ(r.out.find("2.0999999"), std::string::npos) << r.out;
    }
}

// The fixed slot keeps the design's 2.1 kg in every amount that shows it.
TEST_F(JsonStyle, AFixedAmountIsTheDesignsSingle) {
    const Json opt = Json::parse(Calc({"optimise", design_, "7", "--limits", fixed_, "--json"}).out);
    EXPECT_EQ(opt["amounts"][1].dump(), "2.1");
    EXPECT_EQ(opt["applied"][1].dump(), "2.1");
    EXPECT_EQ(opt["balance"]["ration"][1]["amount"].dump(), "2.1");

    const Json sweep =
        Json::parse(Calc({"sweep", design_, "7", "--from", "20", "--to", "21", "--limits", fixed_, "--json"}).out);
    ASSERT_EQ(sweep["rows"].size(), 2u);
    for (const Json& row : sweep["rows"]) EXPECT_EQ(row["least_cost"]["amounts"][1].dump(), "2.1") << row.dump();

    const Json batch = Json::parse(Calc({"batch", design_, "7", "--cows", "40", "--json"}).out);
    EXPECT_EQ(batch["cows"].dump(), "40");
    ASSERT_EQ(batch["rows"][1]["slot"], 2);
    EXPECT_EQ(batch["rows"][1]["kg_per_cow"].dump(), "2.1");  // not corrected: the design's own
    EXPECT_EQ(batch["refusal_percent"].dump(), "0");
}

// The exit status follows from the kind of failure, whichever command meets it.
TEST_F(JsonStyle, ExitStatusFollowsTheKindOfFailure) {
    const std::string clash = dir_ + "/clash.json";
    Spit(clash, R"({"slots": {"1": {"min": 1}, "2": {"min": 1}}, "max_feeds": 1})");
    const std::string sample = Data("sample.mvp");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* named;
    };
    const Case cases[] = {
        {{"balance", sample, "1", "--json", "--csv"}, 2, "balance: --json and --csv exclude each other"},
        {{"feeds", Data("sample.mvf"), "--csv", "--json"}, 2, "feeds: --json and --csv exclude each other"},
        {{"batch", sample, "1", "--cows", "40", "--json", "--csv"}, 2, "batch: --json and --csv exclude each other"},
        {{"sweep", sample, "1", "--json", "--csv"}, 2, "sweep: --json and --csv exclude each other"},
        {{"balance", dir_ + "/missing.mvp", "1"}, 1, "missing.mvp"},
        // The feed limits alone admit no ration: infeasible, as when the nutrients cannot be met.
        {{"optimise", sample, "1", "--limits", clash}, 3, "飼料の制限"},
        {{"sweep", sample, "1", "--limits", clash}, 3, "飼料の制限"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const CalcRun r = Calc(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace mavrel::clitest
