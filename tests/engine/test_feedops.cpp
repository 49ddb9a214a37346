// Feed and ration operations of the feed windows, and the name check every
// name box uses before a name can reach a file.
#include "engine/feedops.h"
#include "engine/rationedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/codepage.h"
#include "platform/namecheck.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"

namespace mavrel {
namespace {

// Each column from kDM to kPrice first gets its own index plus k/1000, so feed 7's third column
// reads 2.007 and no two feeds share a value. A copied or swapped value therefore shows which feed
// it came from. Dry matter and price are then overwritten with the given numbers.
void SetFeed(Model& m, int k, const std::string& name, double dm, double price) {
    FeedRecord& f = m.feeds[k];
    f.Name = name;
    for (int c = kDM; c <= kPrice; ++c) f.Values[c] = c + k / 1000.0;
    f.Values[kDM] = dm;
    f.Values[kPrice] = price;
}

struct FeedOps : ::testing::Test {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    void SetUp() override {
        // Only feeds 1, 6, 7, 8 and 300 are written. Feed 2 keeps an empty name, so the cases can
        // use it as a number that holds no feed, and 300 is the highest number the cases accept.
        SetFeed(*m, 1, "チモシー乾草", 88.1, 45);
        SetFeed(*m, 6, "大豆粕", 88.3, 80);
        SetFeed(*m, 7, "ビートパルプ", 87.5, 52.5);
        SetFeed(*m, 8, "   ", 10, 1);  // blanks only: not a feed
        SetFeed(*m, 300, "最後の飼料", 90, 60);
    }
};

TEST_F(FeedOps, PutFeedInSlotFillsOnlyValidSlotsWithSelectableFeeds) {
    struct Case {
        int feed, slot;
        bool ok;
    };
    // Feed numbers are refused at 0 (the scratch record that CopyFeedToScratch fills) and at 301,
    // slot numbers at 0 and at 21. Feed 8 (blanks only) and feed 2 (never named) are refused as
    // well, so only a named feed can be put into a slot.
    const Case cases[] = {
        {7, 5, true},  {300, 20, true}, {1, 1, true},  {0, 5, false}, {301, 5, false},
        {7, 0, false}, {7, 21, false},  {8, 5, false}, {2, 5, false}, {-1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feed " << c.feed << " slot " << c.slot);
        // Every case starts with all twenty slots filled alike and the flag at 0, so a refused put
        // shows as no slot and no flag changed.
        m->DesignUnsaved = 0;
        for (int s = 1; s <= kSlotCount; ++s) {
            m->ration[s] = RationSlot{};
            m->ration[s].Name = "前の飼料";
            m->ration[s].Amount = 3;
            m->ration[s].PackSize = 20;
            m->ration[s].PackPrice = 900;
        }
        EXPECT_EQ(PutFeedInSlot(*m, c.feed, c.slot), c.ok);
        // The design counts as unsaved only when the put succeeded.
        EXPECT_EQ(m->DesignUnsaved, c.ok ? 1 : 0);
        for (int s = 1; s <= kSlotCount; ++s) {
            const RationSlot& r = m->ration[s];
            // A put copies the name and every value from kDM to kPrice, zeroes the amount, and
            // sets a unit of 1 priced at the feed's price per kg. Every other slot keeps the 3, 20
            // and 900 written above.
            if (c.ok && s == c.slot) {
                EXPECT_EQ(r.Name, m->feeds[c.feed].Name);
                for (int k = kDM; k <= kPrice; ++k) EXPECT_EQ(r.Values[k], m->feeds[c.feed].Values[k]) << k;
                EXPECT_EQ(r.Amount, 0);
                EXPECT_EQ(r.PackSize, 1);
                EXPECT_EQ(r.PackPrice, m->feeds[c.feed].Values[kPrice]);
            } else {
                EXPECT_EQ(r.Name, "前の飼料") << s;
                EXPECT_EQ(r.Amount, 3) << s;
                EXPECT_EQ(r.PackSize, 20) << s;
            }
        }
    }
}

// The shown texts are the shortest that give back each stored number. A feed read from the file is
// single-precision, so 2.54 shows as "2.54" and not as the digits of the single widened to a
// double. Feed 2 comes from the editor in doubles, so its 36.35 shows as typed.
TEST_F(FeedOps, ASlotKeepsThePrecisionOfItsFeed) {
    // From a feed file every value is a single; the editor types doubles.
    Result<FeedTable> read = ParseFeedFile("\"ふすま\",88.5,15.9,12.1,70.3,3.1,2.54,0.11,1.02,9.6,12.5,36.1,36.3\r\n");
    ASSERT_TRUE(read) << read.message();
    // The parsed table replaces the fixture's feeds, so the one line of the file becomes feed 1.
    m->feeds = std::move(*read);
    // StoreFeed takes doubles as the editor types them, which is why slot 5 shows "88.4" and
    // "36.35" from doubles.
    StoreFeed(*m, 2, "配合", {88.4, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20, 36.35});
    ASSERT_TRUE(PutFeedInSlot(*m, 1, 4));
    ASSERT_TRUE(PutFeedInSlot(*m, 2, 5));
    struct Case {
        int slot, column;
        const char* text;
    };
    const Case cases[] = {
        {4, kDM, "88.5"},
        {4, kME, "2.54"},
        {4, kPrice, "36.3"},
        {4, kPackSizeColumn, "1"},
        {4, kPackPriceColumn, "36.3"},
        {5, kDM, "88.4"},
        {5, kPackPriceColumn, "36.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotNumberText(m->ration[c.slot], c.column), c.text) << c.slot << "/" << c.column;
    // The unit price copied from the file is the single 36.3f itself. Only its text is shortened;
    // the value is not rounded to the double 36.3.
    EXPECT_EQ(m->ration[4].PackPrice, 36.3f) << "the single itself, as the calculation uses it";
}

// SetAmount stores the grid's single-precision amount, and 0.1f still shows as "0.1".
TEST_F(FeedOps, TheGridAmountIsASingle) {
    SetAmount(*m, 3, 0.1f);
    EXPECT_EQ(m->ration[3].Amount, 0.1f);
    EXPECT_EQ(SlotNumberText(m->ration[3], kAmountColumn), "0.1");
    EXPECT_EQ(m->DesignUnsaved, 1);
    m->DesignUnsaved = 0;
    SetAmount(*m, 3, 0.1f);
    EXPECT_EQ(m->DesignUnsaved, 1) << "an amount above 0 always marks the design";
    m->DesignUnsaved = 0;
    SetAmount(*m, 4, 0);
    EXPECT_EQ(m->DesignUnsaved, 0) << "0 on an empty slot changes nothing";
    // Slot 21 lies outside 1..20, so nothing is stored and the flag stays 0.
    SetAmount(*m, 21, 5);
    EXPECT_EQ(m->DesignUnsaved, 0);
}

TEST_F(FeedOps, EmptyingASlotZeroesThePackFieldsToo) {
    ASSERT_TRUE(PutFeedInSlot(*m, 6, 3));
    ASSERT_TRUE(PutFeedInSlot(*m, 7, 14));
    m->ration[3].Amount = 2.5;
    // Emptying a slot also clears its pack size and pack price. RemoveFeed in the ration edit
    // tests keeps those two.
    EmptyRationSlot(m->ration[3]);
    const RationSlot& s = m->ration[3];
    EXPECT_TRUE(s.Name.empty());
    for (int k = 0; k <= kPrice; ++k) EXPECT_EQ(s.Values[k], 0) << k;
    EXPECT_EQ(s.Amount, 0);
    EXPECT_EQ(s.PackSize, 0);
    EXPECT_EQ(s.PackPrice, 0);
    // Emptying slot 3 leaves the other filled slot untouched.
    EXPECT_EQ(m->ration[14].Name, "ビートパルプ");
    // EmptyRation empties every slot from 1 to kSlotCount, pack fields included.
    EmptyRation(*m);
    for (int k = 1; k <= kSlotCount; ++k) {
        EXPECT_FALSE(m->ration[k].used()) << k;
        EXPECT_EQ(m->ration[k].PackSize, 0) << k;
    }
}

TEST_F(FeedOps, MoveExchangesNeighboursAndLeavesTheRationAlone) {
    ASSERT_TRUE(PutFeedInSlot(*m, 7, 2));
    const RationSlot before = m->ration[2];
    // Feed 7's dry matter is marked single, so the swap below can show that the mark moves with
    // the value.
    m->feeds[7].Single.set(kDM);
    const FeedRecord six = m->feeds[6], seven = m->feeds[7];

    // Moving 7 by -1 swaps it with 6 and sets FeedTableModified. The ration slot filled from feed
    // 7 keeps its own copy.
    ASSERT_TRUE(MoveFeed(*m, 7, -1));
    EXPECT_EQ(m->FeedTableModified, 1);
    EXPECT_EQ(m->feeds[6].Name, seven.Name);
    EXPECT_EQ(m->feeds[7].Name, six.Name);
    for (int k = kDM; k <= kPrice; ++k) {
        EXPECT_EQ(m->feeds[6].Values[k], seven.Values[k]) << k;
        EXPECT_EQ(m->feeds[7].Values[k], six.Values[k]) << k;
    }
    EXPECT_TRUE(m->feeds[6].Single[kDM]);  // the precision travels with the value
    EXPECT_FALSE(m->feeds[7].Single[kDM]);
    // After the move, the scratch record 0 holds the feed that moved.
    EXPECT_EQ(m->feeds[0].Name, seven.Name);
    EXPECT_EQ(m->ration[2].Name, before.Name);
    EXPECT_EQ(m->ration[2].Values, before.Values);

    // Down from 6 brings it back.
    ASSERT_TRUE(MoveFeed(*m, 6, +1));
    EXPECT_EQ(m->feeds[7].Name, seven.Name);
    EXPECT_EQ(m->feeds[7].Values[kPrice], seven.Values[kPrice]);
}

TEST_F(FeedOps, MoveAtTheEndsChangesNothing) {
    struct Case {
        int k, direction;
    };
    // No move is made from 1 upwards or from 300 downwards, and none is made from the out-of-range
    // numbers 0 and 301. Each of these returns false and leaves the flag at 0.
    for (const Case c : {Case{1, -1}, Case{300, +1}, Case{0, +1}, Case{301, -1}}) {
        SCOPED_TRACE(c.k);
        const FeedRecord first = m->feeds[1], last = m->feeds[300];
        m->FeedTableModified = 0;
        EXPECT_FALSE(MoveFeed(*m, c.k, c.direction));
        EXPECT_EQ(m->FeedTableModified, 0);
        EXPECT_EQ(m->feeds[1].Name, first.Name);
        EXPECT_EQ(m->feeds[300].Name, last.Name);
    }
}

// The copy into record 0 also writes the source number into the kFeedNumber column, so the scratch
// record knows where it belongs.
TEST_F(FeedOps, CopyToScratchCarriesTheNumber) {
    ASSERT_TRUE(CopyFeedToScratch(*m, 7));
    EXPECT_EQ(m->feeds[0].Name, "ビートパルプ");
    EXPECT_EQ(m->feeds[0].Values[kFeedNumber], 7);
    EXPECT_EQ(m->feeds[0].Values[kPrice], 52.5);
    ASSERT_TRUE(CopyFeedToScratch(*m, 150));  // a free number: how a new feed starts
    EXPECT_FALSE(m->feeds[0].used());
    EXPECT_EQ(m->feeds[0].Values[kFeedNumber], 150);
    // 301 is refused, and the scratch record keeps the number 150 from the copy before.
    EXPECT_FALSE(CopyFeedToScratch(*m, 301));
    EXPECT_EQ(m->feeds[0].Values[kFeedNumber], 150);
}

TEST_F(FeedOps, StoreAndDeleteSetTheModifiedFlag) {
    std::array<double, kFeedValueCount> v{};
    // Column i holds 0.5 + i, so kCP, the second column, holds 1.5.
    for (int i = 0; i < kFeedValueCount; ++i) v[static_cast<std::size_t>(i)] = 0.5 + i;
    m->feeds[150].Single.set(kCP);
    ASSERT_TRUE(StoreFeed(*m, 150, "新しい飼料 ", v));
    EXPECT_EQ(m->FeedTableModified, 1);
    EXPECT_EQ(m->feeds[150].Name, "新しい飼料 ");  // as typed
    EXPECT_EQ(m->feeds[150].Values[kCP], 1.5);
    EXPECT_FALSE(m->feeds[150].Single.any());  // typed values are doubles
    m->FeedTableModified = 0;
    ASSERT_TRUE(DeleteFeed(*m, 7));
    EXPECT_FALSE(m->feeds[7].used());
    EXPECT_EQ(m->feeds[8].Name, "   ");  // a gap, nothing moves up
    EXPECT_EQ(m->FeedTableModified, 1);
    m->FeedTableModified = 0;
    // Neither record 0 nor record 301 can be stored or deleted, and neither changes the flag.
    EXPECT_FALSE(StoreFeed(*m, 0, "x", v));
    EXPECT_FALSE(DeleteFeed(*m, 301));
    EXPECT_EQ(m->FeedTableModified, 0);
}

TEST(FeedEditorRules, DeMeFromTdn) {
    struct Case {
        double tdn;
        float de, me;
    };
    // DE and ME are the hundredths in the comments rounded to a whole number and divided by 100.
    // For example, 308.7 rounds to 309 and gives 3.09, and 253.134 rounds to 253 and gives 2.53.
    // The check is EXPECT_FLOAT_EQ, so it tolerates single-precision rounding.
    const Case cases[] = {
        {70, 3.09f, 2.53f},  // 308.7 and 253.134 hundredths
        {0, 0, 0},
        {80, 3.53f, 2.89f},    // 352.8 and 289.296
        {65.5, 2.89f, 2.37f},  // 288.855 and 236.8611
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tdn);
        const DeMe r = DeMeFromTdn(c.tdn);
        EXPECT_FLOAT_EQ(r.DE, c.de);
        EXPECT_FLOAT_EQ(r.ME, c.me);
    }
}

TEST(FeedEditorRules, ValueRangeInSinglePrecision) {
    struct Case {
        int column;
        double value;
        bool ok;
    };
    // The bound of 110 is compared in single precision. 110.000001 becomes the single 110 and
    // passes, while 110.01 stays above it. Price has a wider range, so 99999 passes.
    const Case cases[] = {
        {kDM, 110, true},     {kDM, 110.5, false},      {kDM, 0, true},
        {kNDF, -0.1, false},  {kTDN, 110.000001, true},  // the same single-precision number as 110
        {kCa, 110.01, false}, {kPrice, 99999, true},    {kPrice, 110.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.value);
        EXPECT_EQ(FeedValueAcceptable(c.column, c.value), c.ok);
    }
}

// Prices come from files too (the import): a negative one, or one that the
// single-precision feed file cannot hold, is refused like the editor's values.
TEST(FeedEditorRules, PriceMustBeStorable) {
    struct Case {
        double price;
        bool ok;
    };
    // 1e39 is larger than any finite single, so the feed file could not hold it.
    const Case cases[] = {{0, true}, {123456.5, true}, {-0.5, false}, {1e39, false}};
    for (const Case& c : cases) EXPECT_EQ(FeedValueAcceptable(kPrice, c.price), c.ok) << c.price;
}

TEST(FeedEditorRules, UpdateNeedsANameAndDm) {
    struct Case {
        std::string name;
        double dm;
        bool ok;
    };
    // A name made only of ASCII blanks or tabs counts as no name. A full-width blank is a
    // character, and dry matter must be above 0.
    const Case cases[] = {
        {"乾草", 88, true},  {"乾草", 0, false}, {"乾草", -1, false}, {" \t ", 88, false},
        {"", 88, false},     {"　", 88, true},  // a full-width blank is a character, as the editor saw it
        {" x ", 0.01, true},
    };
    for (const Case& c : cases) EXPECT_EQ(FeedNameAndDmGiven(c.name, c.dm), c.ok) << c.name << " " << c.dm;
}

// The value texts are the feed file's: the file writer uses the same helper.
TEST(FeedEditorRules, ValueTextIsTheFeedFilesText) {
    auto m = std::make_unique<Model>();
    FeedRecord& f = m->feeds[1];
    f.Name = "乾草";
    f.Values[kDM] = static_cast<float>(0.35);
    f.Single.set(kDM);
    f.Values[kCP] = 0.35;  // typed
    f.Values[kDCP] = 1.0 / 3;
    // A single-marked value is written as the float's shortest text, while a double is written to
    // 15 significant digits, as 1/3 shows.
    EXPECT_EQ(FeedValueText(f, kDM), "0.35");
    EXPECT_EQ(FeedValueText(f, kCP), "0.35");
    EXPECT_EQ(FeedValueText(f, kDCP), "0.333333333333333");
    // The file line starts with the quoted name in code page 932. Every column after DCP is 0, so
    // the text before the first ",0," holds exactly the name and the three values set here.
    const std::string line = FormatFeedFile(m->feeds);
    EXPECT_EQ(line.substr(0, line.find(",0,")),
              "\"" + std::string(*ToCp932("乾草")) + "\",0.35,0.35,0.333333333333333");
}

// A name the check lets through must come back unchanged from both files.
TEST(NameCheck, StorableNamesSurviveTheFeedAndDesignFiles) {
    // The names include half-width kana, code page extension characters, a single quote, a
    // backslash and a comma. The check must pass all of them, and the feed file's quoting must
    // bring them back unchanged.
    const std::string names[] = {"チモシー乾草", "ﾁﾓｼｰ 1番", "配合飼料(乳牛用)", "①NEC特殊", "髙橋の～草",
                                 "a'b\\c,d",     ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(IsStorableName(name));
        // The empty name passes the check, but no feed is written for it, because an empty name
        // marks an unused record.
        if (name.empty()) continue;
        auto m = std::make_unique<Model>();
        SetFeed(*m, 1, name, 50, 10);
        const Result<FeedTable> back = ParseFeedFile(FormatFeedFile(m->feeds));
        ASSERT_TRUE(back) << back.message();
        EXPECT_EQ((*back)[1].Name, name);
        DesignRecord r;
        r.text = name;
        // Decoding may pad the design text with blanks, so it is compared after
        // TrimTrailingBlanks.
        EXPECT_EQ(TrimTrailingBlanks(DecodeDesignRecord(EncodeDesignRecord(r)).text), name);
    }
}

TEST(NameCheck, RefusesWhatWouldBreakAFile) {
    struct Case {
        const char* why;
        std::string name;
    };
    // Each refusal here stands for a different class of input: the quote, characters with no code
    // page 932 form, control characters (CR, LF, tab, DEL) and a UTF-8 sequence cut short.
    const Case cases[] = {
        {"double quote ends the quoted name", "3\"乾草"},
        {"lone quote", "\""},
        {"emoji has no code page 932 form", "乾草😀"},
        {"hangul", "한국어"},
        {"line break", "乾草\r\n大豆"},
        {"tab", "a\tb"},
        {"delete character", "a\x7f"},
        {"broken UTF-8", std::string("\xe4\xb9", 2)},
    };
    for (const Case& c : cases) EXPECT_FALSE(IsStorableName(c.name)) << c.why;
}

// A feed name as the feed editor's box takes it: at most 34 characters,
// whatever their width, and nothing the files cannot hold; the reason says
// which.
TEST(NameCheck, FeedNamesFitTheEditorsBox) {
    struct Case {
        std::string name;
        const char* reason;  // empty: taken
    };
    // Length is counted in characters, not bytes. Thirty-four 草, three UTF-8 bytes each, are
    // taken. Four half-width kana plus 31 digits make 35 and are refused, and the message gives
    // the count found.
    const Case cases[] = {
        {std::string(34, 'A'), ""},
        {std::string(35, 'A'), "飼料名は 34 文字までです (35 文字)"},
        {[] {
             std::string s;
             for (int i = 0; i < 34; ++i) s += "草";
             return s;
         }(),
         ""},
        {"ﾁﾓｼｰ" + std::string(31, '1'), "飼料名は 34 文字までです (35 文字)"},
        {"3\"乾草", "飼料名に「\"」は使えません"},
        {"乾草😀", "飼料名にファイルへ保存できない文字があります"},
        {"", ""},
    };
    // Each kind of refusal has its own reason text, and a name is taken exactly when that text is
    // empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status ok = checkFeedName(c.name);
        EXPECT_EQ(ok.message(), c.reason);
        EXPECT_EQ(static_cast<bool>(ok), *c.reason == '\0');
    }
}

// The owner and designer at the head of a report: what the print dialog's
// one-line box of 20 characters can hold.
TEST(NameCheck, PrintedNamesFitTheDialogsBox) {
    struct Case {
        const char* why;
        std::string name;
        bool ok;
    };
    // The box counts UTF-16 units, so a character outside the BMP counts as two. Nineteen letters
    // and an emoji make 21 and are refused, while eighteen and an emoji make 20 and fit. Emoji
    // pass here although the feed names refuse them, while control characters, C1 U+0085 and bad
    // UTF-8 are refused.
    const Case cases[] = {
        {"empty", "", true},
        {"20 full-width characters", "北海道十勝郡浦幌町字共栄佐藤牧場株式会社", true},
        {"21 full-width characters", "北海道十勝郡浦幌町字共栄佐藤牧場株式会社様", false},
        {"20 letters", std::string(20, 'a'), true},
        {"21 letters", std::string(21, 'a'), false},
        {"19 letters and a character outside the BMP count 21 in the box", std::string(19, 'a') + "😀", false},
        {"18 letters and one outside the BMP", std::string(18, 'a') + "😀", true},
        {"emoji have no code page form, but a report prints them", "牧場😀", true},
        {"line break", "佐藤\n牧場", false},
        {"tab", "佐藤\t牧場", false},
        {"escape sequence", "\x1b[2J", false},
        {"C1 control", "a\xc2\x85", false},
        {"not UTF-8", "\xff\xfe", false},
        {"a cut sequence", std::string("\xe4\xb9", 2), false},
    };
    for (const Case& c : cases) {
        const Status s = checkPrintedName(c.name);
        EXPECT_EQ(s.ok(), c.ok) << c.why;
        if (!c.ok) {
            EXPECT_EQ(s.kind(), ErrorKind::kBadInput) << c.why;
            // A refusal is kBadInput, and its message holds no raw newline even when the name did.
            EXPECT_EQ(s.message().find('\n'), std::string::npos) << "the reason echoes the name escaped";
        }
    }
}

}  // namespace
}  // namespace mavrel
