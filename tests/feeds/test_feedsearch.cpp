// Finding a feed by any part of its name, however the kana and the width of
// the name or of the search text were written.
#include <gtest/gtest.h>

#include <string>

#include "feeds/feedsearch.h"

using namespace mavrel;

namespace {

TEST(FeedSearch, KanaAndWidthVariantsFindTheSameFeed) {
    struct Case {
        const char* name;
        const char* query;
        bool found;
    } const cases[] = {
        {"ヘイキューブ", "へいきゅーぶ", true},  // hiragana for katakana
        {"へいきゅーぶ", "ヘイキュー", true},    // and the other way round
        {"ﾍｲｷｭｰﾌﾞ", "キューブ", true},           // half-width katakana with voiced mark
        {"ヘイキューブ", "ｷｭｰﾌﾞ", true},         // half-width search text
        {"ビートパルプ", "ﾊﾟﾙﾌﾟ", true},         // semi-voiced marks
        {"ビートパルプ", "ハルフ", false},       // voicing marks count
        {"配合飼料ＣＰ１８", "cp18", true},      // full-width letters and digits
        {"配合飼料CP18", "ｃｐ", true},          // and the other way round
        {"ルーサン乾草", "乾草", true},          // kanji as they are
        {"ルーサン乾草", "チモシー", false},
        {"コーン サイレージ", "ン　サイ", true},  // full-width blank in the search text
        {"ヴィッカー", "ゔぃ", true},
        {"大豆粕", "大豆かす", false},  // no reading of kanji
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeedSearch(c.query).matches(c.name), c.found) << c.name << " / " << c.query;
    }
}

TEST(FeedSearch, BlankSearchMatchesEveryNameAndBlankNamesOnlyThat) {
    for (const char* blank : {"", " ", "　　"}) {
        const FeedSearch all(blank);
        EXPECT_TRUE(all.empty()) << blank;
        EXPECT_TRUE(all.matches("乾草"));
        EXPECT_TRUE(all.matches(""));
    }
    const FeedSearch some("草");
    EXPECT_FALSE(some.empty());
    EXPECT_FALSE(some.matches(""));
    EXPECT_FALSE(some.matches("          "));
}

TEST(FeedSearch, FoldedFormIsHiraganaLowerCaseAndHalfWidthLatin) {
    EXPECT_EQ(FoldForSearch("ﾍｲｷｭｰﾌﾞ"), "へいきゅーぶ");
    EXPECT_EQ(FoldForSearch("ＴＭＲ用ミックス"), "tmr用みっくす");
    EXPECT_EQ(FoldForSearch("ヽヾ・ー"), "ゝゞ・ー");  // marks without hiragana stay
    // Ill-formed bytes do not stop the search.
    EXPECT_EQ(FoldForSearch(std::string("ア\xff", 4)), "あ\xEF\xBF\xBD");
}

}  // namespace
