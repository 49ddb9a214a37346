// Ration prices and the home-mix feed: pack fields, price per kg taken over,
// cost texts, the Enter check of a typed price, the free feed number and the
// mixture handed to the feed editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/calc.h"
#include "engine/homemix.h"
#include "engine/model.h"
#include "engine/rationprices.h"
#include "tests/support/sampledata.h"

using namespace mavrel;

namespace {

// A lactating cow fed the sample hay and concentrate.
Model FedModel() {
    Model m;
    m.cow = sample::Cow(600, 2, 30, 3.8, 2, kNoPregnancy, 0, 0, 0);
    const auto feeds = sample::Feeds();
    m.ration[1] = sample::Slot(feeds[0], 8, 20, 1000);
    m.ration[12] = sample::Slot(feeds[3], 10, 1, 50);
    return m;
}

}  // namespace

TEST(RationPrices, UnfedSlotsLoseTheirPackFieldsOnly) {
    Model m = FedModel();
    // A deleted slot keeps its pack fields; a never used slot has none.
    m.ration[5].PackSize = 30;
    m.ration[5].PackPrice = 900;
    m.ration[7].Name = "残り";
    m.ration[7].Values[kDM] = 0;
    m.ration[7].PackSize = 2;
    m.ration[7].PackPrice = 3;
    ClearUnfedPackFields(m.ration);
    for (int s : {5, 7}) {
        EXPECT_EQ(m.ration[s].PackSize, 0) << s;
        EXPECT_EQ(m.ration[s].PackPrice, 0) << s;
    }
    EXPECT_EQ(m.ration[1].PackSize, 20);
    EXPECT_EQ(m.ration[1].PackPrice, 1000);
    EXPECT_EQ(m.ration[12].PackSize, 1);
    EXPECT_EQ(m.ration[12].PackPrice, 50);
}

TEST(RationPrices, PricePerKgTakenOverFromThePackFields) {
    struct Case {
        double size, price, perKg;
    };
    // Halves of a tenth go to the even tenth; no unit size means no price.
    const std::vector<Case> cases = {
        {20, 1000, 50}, {1, 47.25, 47.2}, {1, 47.35, 47.4}, {3, 100, 33.3},
        {0, 1000, 0},   {-2, 1000, 0},    {4, 0, 0},        {0.5, 12.5, 25},
    };
    Model m;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RationSlot& s = m.ration[static_cast<int>(i) + 1];
        s.Values[kPrice] = 999;
        s.PackSize = cases[i].size;
        s.PackPrice = cases[i].price;
    }
    TakeOverPackPrices(m.ration);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m.ration[static_cast<int>(i) + 1].Values[kPrice], cases[i].perKg, 1e-9);
    }
    // Slots without entries go to 0 as well, the scratch slot is not touched.
    EXPECT_EQ(m.ration[20].Values[kPrice], 0);
    m.ration[0].Values[kPrice] = 7;
    TakeOverPackPrices(m.ration);
    EXPECT_EQ(m.ration[0].Values[kPrice], 7);
}

TEST(RationPrices, CostTexts) {
    // 10 kg of a feed bought at 1000 yen for 20 kg, the only feed fed.
    Model m;
    m.ration[3].Name = "乾草";
    m.ration[3].Values[kDM] = 88;
    m.ration[3].Amount = 10;
    m.ration[3].PackSize = 20;
    m.ration[3].PackPrice = 1000;
    const float daily = ComputeDailyCost(m);
    EXPECT_EQ(DailyCostText(daily), "１日 : 500.0円");
    EXPECT_EQ(CostPerKgText(CostPerKg(daily, 10)), "１kg : 50.0円");

    struct Case {
        float daily, fed;
        const char* perKg;
    };
    for (const Case& c : {Case{500, 0, "１kg : 0.0円"}, Case{0, 12, "１kg : 0.0円"}, Case{100, 3, "１kg : 33.3円"},
                          Case{1234567, 0.5f, "１kg : 2469134.0円"}}) {
        SCOPED_TRACE(c.perKg);
        EXPECT_EQ(CostPerKgText(CostPerKg(c.daily, c.fed)), c.perKg);
    }
    EXPECT_EQ(DailyCostText(0.05f), "１日 : 0.1円");
    EXPECT_EQ(DailyCostText(12345678.0f), "１日 : 12345678.0円");
}

TEST(RationPrices, EnterAcceptsAPositiveValueOrAPlainZero) {
    struct Case {
        const char* text;
        bool ok;
    };
    for (const Case& c :
         {Case{"0", true}, Case{"5", true}, Case{"0.5", true}, Case{".5", true}, Case{"12.", true}, Case{"", false},
          Case{".", false}, Case{"0.0", false}, Case{"00", false}, Case{"0.", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PackEntryAcceptable(c.text), c.ok);
    }
}

TEST(HomeMix, FirstFreeFeedNumber) {
    struct Case {
        const char* label;
        std::vector<int> used;   // records given a real name
        std::vector<int> blank;  // records named with blanks only, values kept
        int expected;
    };
    std::vector<int> all;
    for (int k = 1; k <= kFeedCount; ++k) all.push_back(k);
    std::vector<int> allBut300(all.begin(), all.end() - 1);
    const std::vector<Case> cases = {
        {"empty list", {}, {}, 1},
        {"gap after five", {1, 2, 3, 4, 5, 7}, {}, 6},
        {"blank name is free", {1, 2}, {3}, 3},
        {"only the last free", allBut300, {}, 300},
        {"last blank", allBut300, {300}, 300},
        {"full", all, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FeedTable t;
        for (int k : c.used) {
            t[k].Name = "飼料";
            t[k].Values[kDM] = 80;
        }
        for (int k : c.blank) {
            t[k].Name = "  \t ";
            t[k].Values[kDM] = 80;
        }
        EXPECT_EQ(FirstFreeFeedNumber(t), c.expected);
    }
}

TEST(HomeMix, ScratchHoldsTheMixtureOfTheCurrentRation) {
    Model m = FedModel();
    m.feeds[0].Name = "前の飼料";
    m.feeds[0].Values.fill(5);
    // Stale results: the mixture must come from a fresh calculation.
    m.mix.fill(-1);
    PrepareHomeMix(m, 6);

    Model fresh = FedModel();
    Recalculate(fresh);
    const FeedRecord& s = m.feeds[0];
    EXPECT_TRUE(s.Name.empty());
    EXPECT_EQ(s.Values[kFeedNumber], 6);
    for (int c = kDM; c <= kPrice; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(s.Values[c], static_cast<double>(fresh.mix[static_cast<std::size_t>(c)]));
        EXPECT_TRUE(s.Single[static_cast<std::size_t>(c)]);
    }
    EXPECT_GT(s.Values[kDM], 0);
    EXPECT_GT(s.Values[kPrice], 0);
    // The feed list itself is untouched.
    EXPECT_FALSE(m.feeds[6].used());
    EXPECT_EQ(m.FeedTableModified, 0);
}

TEST(HomeMix, EmptyRationGivesAnAllZeroMixture) {
    Model m;
    m.cow = sample::Cow(600, 2, 30, 3.8, 2, kNoPregnancy, 0, 0, 0);
    PrepareHomeMix(m, 1);
    for (int c = kDM; c <= kPrice; ++c) EXPECT_EQ(m.feeds[0].Values[c], 0) << c;
}
