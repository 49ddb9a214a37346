// Least cost a nutritionist accepts: the default ratio limits and the cells
// that set limits end by end, groups of feeds, the nearest ration that keeps
// the cow's intake, the entry prices of feeds of the feed list and the
// parametric ranging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/allowable.h"
#include "engine/calc.h"
#include "planning/checks.h"
#include "planning/explain.h"
#include "planning/leastcost.h"
#include "planning/limitentry.h"
#include "planning/limitsfile.h"
#include "planning/ranging.h"
#include "platform/numtext.h"
#include "tests/support/planningfixture.h"

namespace mavrel::planning {
namespace {

namespace fx = fixture;

Solution Solved(const Result<Solution>& r) {
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? *r : Solution{};
}

// The fixture's cow with the given slots of the fixture's feeds, 5 kg each.
Model WithFeeds(std::initializer_list<int> slots) {
    Model m = fx::fullModel();
    for (int i = 1; i <= kSlotCount; ++i) m.ration[i] = RationSlot{};
    for (int i : slots) fx::put(m, i, fx::kFeeds[static_cast<std::size_t>(i - 1)], 5);
    return m;
}

// ---------------------------------------------------------------- defaults

struct DefaultCase {
    const char* name;
    RationLimits limits;
    int ratio;
    LimitRange applies;
};

TEST(Defaults, RatiosTakeTheNutritionistsLimitsEndByEnd) {
    RationLimits off;
    off.defaults = false;
    RationLimits removed;
    removed.ratios[kRatioNDFDM].max.emplace(std::nullopt);  // "なし" typed into the max
    RationLimits oneEnd;
    oneEnd.ratios[kRatioNDFDM].min.emplace(28.0);
    RationLimits offButSet = off;
    offButSet.ratios[kRatioNDFBW].max.emplace(1.2);
    const DefaultCase cases[] = {
        {"NDF/DM 30 to 40", {}, kRatioNDFDM, {30.0, 40.0}},
        {"LDM/DM from 40", {}, kRatioLDMDM, {40.0, std::nullopt}},
        {"NDF/BW up to 1.3", {}, kRatioNDFBW, {std::nullopt, 1.3}},
        {"NR has none", {}, kRatioNR, {}},
        {"defaults off", off, kRatioNDFDM, {}},
        {"a removed end stays removed", removed, kRatioNDFDM, {30.0, std::nullopt}},
        {"one end typed, the other default", oneEnd, kRatioNDFDM, {28.0, 40.0}},
        {"set ends apply with the defaults off", offButSet, kRatioNDFBW, {std::nullopt, 1.2}},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ratioLimit(c.limits, c.ratio), c.applies);
    }
    // The nutrients follow the same rule.
    RationLimits cp;
    cp.nutrients[nCP].min.emplace(std::nullopt);
    EXPECT_EQ(nutrientLimit(cp, nCP), (LimitRange{std::nullopt, 130.0}));
}

// NDF/BW is NDF intake in % of body weight: 10 kg of hay with 60 % NDF is
// 6 kg of NDF, 1.0 % of 600 kg.
TEST(Defaults, NdfPerBodyWeightIsAFigureOfTheRation) {
    Model m = WithFeeds({});
    fx::put(m, 1, fx::kFeeds[0], 10);
    EXPECT_NEAR(rationFigure(m.ration, kFigureNDFBW, 600), 1.0, 1e-12);
    // The optimiser holds it: the full fixture with NDF/BW a little below
    // what it feeds without the limit.
    Model full = fx::fullModel();
    RationLimits l = fx::fullLimits();
    const Problem free = makeProblem(full, l, {});
    const double before = rationFigure(rationWith(free, Solved(solveLeastCost(free)).amounts), kFigureNDFBW, 600);
    l.ratios[kRatioNDFBW] = {std::nullopt, before - 0.05};
    const Problem p = makeProblem(full, l, {});
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_EQ(s.outcome, Outcome::kOptimal);
    EXPECT_NEAR(rationFigure(rationWith(p, s.amounts), kFigureNDFBW, 600), before - 0.05, 1e-7);
    ASSERT_NE(s.shadowPrices.size(), 0u);
    EXPECT_TRUE(std::any_of(s.shadowPrices.begin(), s.shadowPrices.end(),
                            [](const ShadowPrice& sp) { return limitKey(sp.limit) == "NDF_BW.max"; }));
}

struct CellCase {
    const char* text;
    bool ok;
    std::optional<std::optional<double>> value;
};

TEST(Defaults, ALimitCellMeansWhatItShows) {
    const CellCase cases[] = {
        {"", true, std::nullopt},                       // back to the default
        {"  ", true, std::nullopt},                     //
        {"なし", true, std::optional<double>()},        // removed on purpose
        {"-", true, std::optional<double>()},           //
        {" 105 ", true, std::optional<double>(105.0)},  //
        {"abc", false, std::nullopt},
        {"-3", false, std::nullopt},
        {"1001", false, std::nullopt},  // beyond the nutrient scale
        {"1e300", false, std::nullopt},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = parseLimitCell(c.text, "CP の下限", kNutrientLimitScale);
        ASSERT_EQ(r.ok(), c.ok);
        if (c.ok)
            EXPECT_EQ(*r, c.value);
        else
            EXPECT_NE(r.message().find("CP の下限"), std::string::npos) << r.message();
    }
    EXPECT_EQ(limitCellText(std::optional<double>(), std::nullopt), "なし");
    EXPECT_EQ(limitCellText(std::nullopt, std::nullopt), "");
    EXPECT_EQ(limitCellText(std::nullopt, 100.0), "100");
}

// Without a minimum of DM, CP, TDN, Ca or P a ration may fall short of the
// requirement: the result says so in a line of its own.
TEST(Defaults, AMissingMinimumIsSaid) {
    Model m = fx::fullModel();
    RationLimits l = fx::fullLimits();
    Problem p = makeProblem(m, l, {});
    EXPECT_TRUE(missingMinimums(p).empty());
    EXPECT_EQ(missingMinimumsText(p), "");
    l.nutrients[nCP].min.emplace(std::nullopt);
    l.nutrients[nP] = LimitRange{std::nullopt, 150.0};
    p = makeProblem(m, l, {});
    EXPECT_EQ(missingMinimums(p), (std::vector<int>{nCP, nP}));
    const Solution s = Solved(solveLeastCost(p));
    EXPECT_NE(explanationText(p, s).find("\nCP・P に下限がありません。"), std::string::npos) << explanationText(p, s);
}

// The limits file: ratios not given take the defaults unless "defaults" is
// false; a ratio given is given whole.
TEST(Defaults, LimitsFileAppliesThemWhereItGivesNothing) {
    const Result<LimitsFile> plain = parseLimits(R"({"ratios": {"NDF_DM": {"min": 28}}})");
    ASSERT_TRUE(plain.ok()) << plain.message();
    EXPECT_EQ(ratioLimit(plain->ration, kRatioNDFDM), (LimitRange{28.0, std::nullopt}));
    EXPECT_EQ(ratioLimit(plain->ration, kRatioNDFBW), (LimitRange{std::nullopt, 1.3}));
    const Result<LimitsFile> off = parseLimits(R"({"defaults": false})");
    ASSERT_TRUE(off.ok());
    for (int r = 0; r < kRatioLimitCount; ++r) EXPECT_EQ(ratioLimit(off->ration, r), LimitRange{});
    // Written and read back, a limit set at one end applies the same.
    LimitsFile partial;
    partial.ration.ratios[kRatioNDFDM].max.emplace(38.0);
    const Result<LimitsFile> back = parseLimits(formatLimits(partial));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(ratioLimit(back->ration, kRatioNDFDM), (LimitRange{30.0, 38.0}));
}

// ---------------------------------------------------------------- groups

constexpr const char* kGroupsFile = R"({"groups": [
    {"name": "穀類", "slots": [13, 14], "max_kg_dm": 3},
    {"name": "副産物", "slots": [10, 15], "max_percent_dm": 15},
    {"name": "粗飼料", "slots": [1, 2, 4], "min_kg": 20}]})";

TEST(Groups, LimitsFileReadsAndWritesThem) {
    const Result<LimitsFile> r = parseLimits(kGroupsFile);
    ASSERT_TRUE(r.ok()) << r.message();
    ASSERT_EQ(r->groups.size(), 3u);
    EXPECT_EQ(r->groups[0].name, "穀類");
    EXPECT_EQ(r->groups[0].slots, (std::vector<int>{13, 14}));
    EXPECT_EQ(r->groups[0].maxKgDM, 3.0);
    EXPECT_EQ(r->groups[1].maxPercentDM, 15.0);
    EXPECT_EQ(r->groups[2].minKg, 20.0);
    const Result<LimitsFile> back = parseLimits(formatLimits(*r));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->groups, r->groups);
}

struct BadGroup {
    const char* json;
    const char* says;
};

TEST(Groups, BadGroupsAreRefusedNamingThem) {
    const BadGroup cases[] = {
        {R"({"groups": [{"name": "穀類", "slots": [21], "max_kg": 3}]})", "群「穀類」 のスロット 21"},
        {R"({"groups": [{"name": "穀類", "slots": [], "max_kg": 3}]})", "群「穀類」 にスロットがありません"},
        {R"({"groups": [{"name": "穀類", "slots": [3], "min_kg": 5, "max_kg": 3}]})", "群「穀類」 の下限 5 kg"},
        {R"({"groups": [{"name": "穀類", "slots": [3]}]})", "群「穀類」 に下限も上限もありません"},
        {R"({"groups": [{"name": "A", "slots": [3], "max_kg": 1}, {"name": "A", "slots": [4], "max_kg": 1}]})",
         "群「A」 が二つあります"},
        {R"({"groups": [{"name": "穀類", "slots": [3], "max_kg": 3, "most": 1}]})", "groups[0].most"},
        {R"({"groups": [{"slots": [3], "max_kg": 3}]})", "groups[0].name"},
    };
    for (const BadGroup& c : cases) {
        SCOPED_TRACE(c.json);
        const Result<LimitsFile> r = parseLimits(c.json);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.message().find(c.says), std::string::npos) << r.message();
    }
    // A slot without a feed is known only with the design: the checks refuse it.
    Model m = WithFeeds({1, 2, 11, 13});
    const Result<LimitsFile> r = parseLimits(R"({"groups": [{"name": "穀類", "slots": [13, 14], "max_kg": 3}]})");
    ASSERT_TRUE(r.ok());
    const Problem p = makeProblem(m, r->ration, r->slots, r->groups);
    const Result<Solution> s = solveLeastCost(p);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.kind(), ErrorKind::kBadInput);
    EXPECT_NE(s.message().find("群「穀類」 のスロット 14 に飼料がありません"), std::string::npos) << s.message();
}

// Each group's sum stays within its limits, a binding group has a shadow
// price that is the cost of raising it, and it is keyed "group:NAME.max".
TEST(Groups, HoldAndHaveShadowPrices) {
    const Model m = fx::fullModel();
    const Result<LimitsFile> file = parseLimits(kGroupsFile);
    ASSERT_TRUE(file.ok());
    const Problem p = makeProblem(m, fx::fullLimits(), {}, file->groups);
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_EQ(s.outcome, Outcome::kOptimal);
    const auto dm = [&](int slot) {
        return s.amounts[static_cast<std::size_t>(slot)] * p.ration[slot].Values[kDM] / 100;
    };
    double total = 0;
    for (int i = 1; i <= kSlotCount; ++i) total += dm(i);
    EXPECT_LE(dm(13) + dm(14), 3 + 1e-7);
    EXPECT_LE(100 * (dm(10) + dm(15)) / total, 15 + 1e-6);
    EXPECT_GE(s.amounts[1] + s.amounts[2] + s.amounts[4], 20 - 1e-7);

    bool sawGroup = false;
    for (const ShadowPrice& sp : s.shadowPrices) {
        if (sp.limit.kind != LimitKind::kGroup) continue;
        sawGroup = true;
        const std::string key = limitKey(p, sp.limit);
        SCOPED_TRACE(key);
        EXPECT_EQ(key.rfind("group:", 0), 0u);
        ASSERT_TRUE(parseLimitKey(p, key));
        EXPECT_EQ(*parseLimitKey(p, key), sp.limit);
        // Raising the limit by a small step changes the cost by the price.
        Problem raised = p;
        const double step = 1e-3;
        setLimitValue(raised, sp.limit, *limitValue(p, sp.limit) + step);
        const Solution r = Solved(solveLeastCost(raised));
        EXPECT_NEAR(r.cost - s.cost, sp.yenPerUnit * step, 1e-6 * std::abs(sp.yenPerUnit * step) + 1e-8);
    }
    EXPECT_TRUE(sawGroup);
    EXPECT_TRUE(limitKey(p, {LimitKind::kGroup, 0, LimitSide::kMax, GroupMeasure::kDM}) == "group:穀類.max");
}

// ---------------------------------------------------------------- nearest

// Concentrates excluded, the energy must come from forage: the nearest
// ration keeps DM at its maximum (105 %) and misses the energy instead of
// feeding more than the cow eats, though each kg more would lessen the
// misses of TDN, DE and ME together more than it adds to that of DM. It says
// what milk that ration carries.
TEST(Nearest, KeepsTheIntakeAndSaysWhatTheRationCarries) {
    Model m = fx::fullModel();
    m.cow.Milk = 40;
    SlotLimits slots{};
    for (int i = 10; i <= kSlotCount; ++i)
        slots[static_cast<std::size_t>(i)].mode = SlotMode::kExcluded;  // beet pulp too
    RationLimits l;
    l.defaults = false;
    for (int n : {nTDN, nDE, nME}) l.nutrients[static_cast<std::size_t>(n)] = LimitRange{100.0, std::nullopt};
    l.nutrients[nDM] = LimitRange{90.0, 105.0};
    const Problem p = makeProblem(m, l, slots);
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_EQ(s.outcome, Outcome::kNearest);
    const RationFigures f = rationFigures(p, s.amounts);
    EXPECT_LE(f.sufficiency[nDM], 105 + 1e-6);
    for (const Violation& v : s.violations)
        EXPECT_FALSE(v.limit.kind == LimitKind::kNutrient && v.limit.index == nDM && v.limit.side == LimitSide::kMax);
    ASSERT_TRUE(s.allowable);
    const Result<AllowableMilk> direct = allowableMilk(m.cow, f.supply);
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(s.allowable->limiting, direct->limiting);
    EXPECT_LT(direct->figure[static_cast<std::size_t>(direct->limiting)].milk, 40);
    const std::string line = "この給与量で乳量 " +
                             FormatPattern(direct->figure[static_cast<std::size_t>(direct->limiting)].milk, "0.0") +
                             " kg 分: " + limitName(LimitKind::kNutrient, direct->limiting) + " が制限";
    EXPECT_NE(explanationText(p, s).find(line), std::string::npos) << explanationText(p, s);
}

struct ConflictCase {
    const char* name;
    GroupLimits groups;
    std::vector<std::string> named, notNamed;
};

GroupLimit Group(const char* name, std::vector<int> slots, std::optional<double> minKg, std::optional<double> minKgDM) {
    GroupLimit g;
    g.name = name;
    g.slots = std::move(slots);
    g.minKg = minKg;
    g.minKgDM = minKgDM;
    return g;
}

// When even the limits the nearest ration keeps cannot hold together, the
// message names those of them that clash, and no others.
TEST(Nearest, ClashingHardLimitsAreNamed) {
    const Model m = WithFeeds({1, 2, 11, 12});
    // 100 kg of corn silage is 25 kg of DM, beyond 105 % of 20.4 kg.
    const ConflictCase cases[] = {
        {"a group minimum beyond the DM maximum",
         {Group("粗", {2}, 100.0, {})},
         {"群「粗」 下限 100 kg", "DM 上限 105%"},
         {}},
        {"one of two groups",
         {Group("穀類", {11, 12}, {}, 30.0), Group("粗", {1}, 2.0, {})},
         {"群「穀類」 下限 30 kg DM", "DM 上限 105%"},
         {"群「粗」"}},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem p = makeProblem(m, RationLimits{}, {}, c.groups);
        const Result<Solution> s = solveLeastCost(p);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.kind(), ErrorKind::kInfeasible);
        for (const std::string& n : c.named) EXPECT_NE(s.message().find(n), std::string::npos) << s.message();
        for (const std::string& n : c.notNamed) EXPECT_EQ(s.message().find(n), std::string::npos) << s.message();
    }
}

// ---------------------------------------------------------------- feeds that would pay

// A feed of the list whose entry price is above its price lowers the cost
// when put into an empty slot of that side; one below does not.
TEST(FeedList, EntryPricesSayWhichFeedsPay) {
    const Model m = WithFeeds({1, 2, 3, 11, 12, 19, 20});
    const Problem p = makeProblem(m, RationLimits{}, {});
    const Solution s = Solved(solveLeastCost(p));
    ASSERT_EQ(s.outcome, Outcome::kOptimal);

    FeedTable list;
    int n = 0;
    for (const fx::Feed& f : fx::kFeeds) {
        FeedRecord& r = list[++n];
        r.Name = f.name;
        for (int k = 0; k < 11; ++k) r.Values[static_cast<std::size_t>(k + 1)] = f.values[static_cast<std::size_t>(k)];
        r.Values[kPrice] = f.price;
    }
    list[++n].Name = "水";  // no DM: never a candidate
    for (const RationPart side : {kBasal, kProduction}) {
        const std::vector<FeedEntryPrice> prices = feedListEntryPrices(p, s, list, side);
        EXPECT_EQ(prices.size(), 13u);  // 20 feeds less the 7 in the ration
        int paying = 0, notPaying = 0;
        for (std::size_t k = 0; k < prices.size(); ++k) {
            const FeedEntryPrice& e = prices[k];
            SCOPED_TRACE(e.name);
            if (k > 0) {
                EXPECT_GE(prices[k - 1].entryPricePerKg - prices[k - 1].pricePerKg, e.entryPricePerKg - e.pricePerKg);
            }
            Model added = m;
            const int slot = emptySlots(added.ration, side).front();
            fx::put(added, slot, fx::kFeeds[static_cast<std::size_t>(e.number - 1)], 0);
            const Solution with = Solved(solveLeastCost(makeProblem(added, RationLimits{}, {})));
            if (e.entryPricePerKg > e.pricePerKg + 1e-6) {
                ++paying;
                EXPECT_LT(with.cost, s.cost - 1e-9);
            } else if (e.entryPricePerKg < e.pricePerKg - 1e-6) {
                ++notPaying;
                EXPECT_NEAR(with.cost, s.cost, 1e-6 * s.cost);
            }
        }
        EXPECT_GT(paying, 0);
        EXPECT_GT(notPaying, 0);
    }
}

// ---------------------------------------------------------------- ranging

struct ValuesCase {
    double from, to, step;
    std::vector<double> values;
};

TEST(Ranging, ValuesCoverTheRangeEitherWay) {
    const ValuesCase cases[] = {
        {100, 110, 5, {100, 105, 110}},   {100, 111, 5, {100, 105, 110, 111}},
        {110, 100, 5, {110, 105, 100}},   {30, 30, 1, {30}},
        {0.1, 0.3, 0.1, {0.1, 0.2, 0.3}},
    };
    for (const ValuesCase& c : cases) {
        const Result<std::vector<double>> v = rangingValues(c.from, c.to, c.step);
        ASSERT_TRUE(v.ok()) << v.message();
        ASSERT_EQ(v->size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR((*v)[i], c.values[i], 1e-12);
    }
    EXPECT_TRUE(rangingValues(0, 199, 1).ok());
    EXPECT_FALSE(rangingValues(0, 200, 1).ok());  // 201 rows
    EXPECT_FALSE(rangingValues(0, 10, 0).ok());
    EXPECT_FALSE(rangingValues(-1, 10, 1).ok());
}

// Each row is the result solveLeastCost gives with that value alone changed.
TEST(Ranging, RowsAreTheSolvesOfEachValue) {
    const Model m = fx::fullModel();
    const Problem p = makeProblem(m, fx::fullLimits(), {});
    for (const char* key : {"TDN.min", "NDF_DM.max", "price:2"}) {
        SCOPED_TRACE(key);
        const Result<RangingKey> k = parseRangingKey(p, key);
        ASSERT_TRUE(k.ok()) << k.message();
        const double from = std::string(key) == "price:2" ? 5 : std::string(key) == "TDN.min" ? 100 : 34;
        const Result<std::vector<RangingRow>> rows = rangeParameter(p, *k, from, from + 6, 2);
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->size(), 4u);
        for (const RangingRow& row : *rows) {
            const Result<Solution> alone = solveLeastCost(withValue(p, *k, row.value));
            ASSERT_TRUE(alone.ok());
            EXPECT_EQ(row.status == RangingStatus::kOptimal, alone->outcome == Outcome::kOptimal);
            EXPECT_NEAR(row.cost, alone->cost, 1e-6 * alone->cost);
        }
    }
    // The price varied moves that slot's price and nothing else.
    const Problem priced = withValue(p, *parseRangingKey(p, "price:3"), 12.5);
    EXPECT_EQ(priced.slots[3].costPerKg, 12.5);
    EXPECT_EQ(priced.slots[4].costPerKg, p.slots[4].costPerKg);
    for (const char* bad : {"TDN", "XYZ.min", "group:無い.max", "price:21", "price:x"})
        EXPECT_FALSE(parseRangingKey(p, bad).ok()) << bad;
}

// ---------------------------------------------------------------- texts

TEST(Texts, APriceRangeNeverEndsBelowZero) {
    EXPECT_EQ(priceRangeText({1, -3.2, 26.53}), "26.53 円/kg 以下");
    EXPECT_EQ(priceRangeText({1, 9.33, 26.53}), "9.33 ～ 26.53 円/kg");
    EXPECT_EQ(priceRangeText({1, -1, std::numeric_limits<double>::infinity()}), "いくらでも");
}

// Where 0.01 kg steps change the cost, both costs are shown.
TEST(Texts, OptimumAndAppliedCostBothShown) {
    const Model m = fx::fullModel();
    const Problem p = makeProblem(m, fx::fullLimits(), {});
    Solution s = Solved(solveLeastCost(p));
    s.cost = s.appliedCost - 0.37;
    const std::string text = costText(p, s);
    EXPECT_NE(text.find("最適値 " + PlainDouble(s.cost) + " 円、適用する給与量 (0.01 kg 刻み) では " +
                        FormatPattern(s.appliedCost, "0.00") + " 円"),
              std::string::npos)
        << text;
    s.cost = s.appliedCost;
    EXPECT_EQ(costText(p, s).find("最適値"), std::string::npos);
}

}  // namespace
}  // namespace mavrel::planning
