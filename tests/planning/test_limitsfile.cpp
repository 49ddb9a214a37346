// Limits file of the least-cost formulation: the documented example, a round
// trip through the file, and every kind of fault named by its key or value.
#include "planning/limitsfile.h"

#include <gtest/gtest.h>

#include <string>

#include "planning/limitentry.h"

#include "tests/support/files.h"

namespace mavrel::planning {
namespace {

using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;

// With defaults false, every nutrient and ratio the example leaves out must come back with no end
// set, so DM and CP/DM are checked below as empty.
TEST(LimitsFile, ReadsTheDocumentedExample) {
    const char* text = R"({"nutrients": {"TDN": {"min": 100, "max": 110}, "CP": {"min": 100}},
        "ratios": {"NR": {"min": 4, "max": 6}, "LDM_DM": {"min": 40}, "NDF_DM": {"min": 28, "max": 40}},
        "slots": {"3": {"mode": "fixed"}, "5": {"min": 0.5, "max": 8, "min_if_used": 1}, "7": {"mode": "excluded"}},
        "max_feeds": 6,
        "defaults": false})";
    // ASSERT stops the test before *r is read on failure, and the streamed message shows which key
    // the parser refused.
    const Result<LimitsFile> r = parseLimits(text);
    ASSERT_TRUE(r.ok()) << r.message();
    const LimitsFile& l = *r;
    EXPECT_EQ(l.ration.nutrients[nTDN], (LimitRange{100.0, 110.0}));
    EXPECT_EQ(l.ration.nutrients[nCP], (LimitRange{100.0, std::nullopt}));
    // anySet is false for a nutrient the file never names; this is how an untouched entry differs
    // from one given with its ends.
    EXPECT_FALSE(l.ration.nutrients[nDM].anySet());
    EXPECT_EQ(l.ration.ratios[kRatioNR], (LimitRange{4.0, 6.0}));
    EXPECT_EQ(l.ration.ratios[kRatioLDMDM], (LimitRange{40.0, std::nullopt}));
    EXPECT_EQ(l.ration.ratios[kRatioNDFDM], (LimitRange{28.0, 40.0}));
    EXPECT_FALSE(l.ration.ratios[kRatioCPDM].anySet());
    EXPECT_EQ(l.slots[3].mode, SlotMode::kFixed);
    // Slot 5 names no mode, so it takes kFree, and its min 0.5, max 8 and min_if_used 1 fill the
    // last three fields in that order.
    EXPECT_EQ(l.slots[5], (SlotLimit{SlotMode::kFree, 0.5, 8.0, 1.0}));
    EXPECT_EQ(l.slots[7].mode, SlotMode::kExcluded);
    // A slot the file leaves out equals a default-constructed SlotLimit.
    EXPECT_EQ(l.slots[4], SlotLimit{});
    EXPECT_EQ(l.ration.maxFeeds, 6);
    EXPECT_FALSE(l.ration.defaults);
    // Without defaults only the given nutrients are limited.
    EXPECT_EQ(nutrientLimit(l.ration, nDM), LimitRange{});
    // With defaults off, nutrientLimit returns the given range as it stands: CP from 100 with no
    // maximum.
    EXPECT_EQ(nutrientLimit(l.ration, nCP), (LimitRange{100.0, std::nullopt}));

    // An empty object gives the default LimitsFile with defaults on, so DM's 90 to 105 comes from
    // nutrientLimit applying the defaults, not from the stored entry.
    const Result<LimitsFile> empty = parseLimits("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, LimitsFile{});
    EXPECT_TRUE(empty->ration.defaults);
    EXPECT_EQ(nutrientLimit(empty->ration, nDM), (LimitRange{90.0, 105.0}));
}

// Writes to a scratch file, checks that the file holds exactly formatLimits' text, then reads it
// back and compares the whole structure.
TEST(LimitsFile, WrittenFileReadsBackTheSame) {
    LimitsFile l;
    l.ration.nutrients[nDM] = LimitRange{92.5, 104.0};
    // ME given with neither end must survive the file and still mean no limit while defaults is
    // true; CP, left unset, checks the other case by taking its default 100 to 130.
    l.ration.nutrients[nME] = LimitRange{};  // given without ends: no limit despite the defaults
    l.ration.nutrients[nP] = LimitRange{std::nullopt, 140.0};
    l.ration.ratios[kRatioDMBW] = {std::nullopt, 3.6};
    l.ration.ratios[kRatioNR] = {4.25, 6.0};
    l.ration.maxFeeds = 7;
    l.ration.defaults = true;
    // Fixed and excluded slots carry min 0 and no max or min_if_used; slot 12's fractional values
    // must compare equal after the round trip.
    l.slots[1] = {SlotMode::kFixed, 0, std::nullopt, std::nullopt};
    l.slots[12] = {SlotMode::kFree, 0.25, 3.5, 0.75};
    l.slots[20] = {SlotMode::kExcluded, 0, std::nullopt, std::nullopt};

    ScratchDir dir;
    const std::string path = dir.file("limits.json");
    ASSERT_TRUE(writeLimitsFile(path, l).ok());
    // Slurp reads the whole file, so writeLimitsFile must write formatLimits(l) and nothing more.
    EXPECT_EQ(Slurp(path), formatLimits(l));
    const Result<LimitsFile> back = readLimitsFile(path);
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, l);
    EXPECT_EQ(nutrientLimit(back->ration, nME), LimitRange{});
    EXPECT_EQ(nutrientLimit(back->ration, nCP), (LimitRange{100.0, 130.0}));
}

struct BadCase {
    const char* text;
    const char* named;  // the key or value the message must name
};

// Each text must be refused as kBadFormat with a one-line message that contains the named key path
// or value; the table covers unknown keys, wrong types, negative and out-of-scale numbers, min
// above max, repeated keys, bad slot numbers, broken JSON and nesting.
TEST(LimitsFile, EveryFaultNamesItsKeyOrValue) {
    const BadCase cases[] = {
        {R"({"nutrients": {"TDM": {"min": 100}}})", "nutrients.TDM"},
        {R"({"nutrients": {"TDN": {"min": "100"}}})", "nutrients.TDN.min が数ではありません: \"100\""},
        {R"({"nutrients": {"TDN": {"min": null}}})", "nutrients.TDN.min が数ではありません: null"},
        {R"({"nutrients": {"TDN": {"min": -1}}})", "nutrients.TDN.min が負の数です: -1"},
        {R"({"nutrients": {"TDN": {"min": 110, "max": 100}}})", "nutrients.TDN の min 110 が max 100 を超えています"},
        {R"({"nutrients": {"TDN": {"minimum": 100}}})", "nutrients.TDN.minimum"},
        {R"({"nutrients": {"TDN": 100}})", "nutrients.TDN はオブジェクト"},
        {R"({"nutrients": {"TDN": {"min": 100}, "TDN": {"max": 110}}})", "同じキーが二度あります: nutrients.TDN"},
        {R"({"ratios": {"NR": {"mn": 4}}})", "ratios.NR.mn"},
        {R"({"ratios": {"ADF": {"min": 4}}})", "ratios.ADF"},
        {R"({"ratios": {"NR": {"min": 6, "max": 4}}})", "ratios.NR の min 6 が max 4 を超えています"},
        {R"({"slots": {"21": {}}})", "slots.21"},
        {R"({"slots": {"05": {}}})", "slots.05"},
        {R"({"slots": {"5": {"mode": "frozen"}}})",
         "slots.5.mode は \"free\"、\"fixed\"、\"excluded\" のどれかです: \"frozen\""},
        {R"({"slots": {"5": {"min": 3, "max": 2}}})", "slots.5 の min 3 が max 2 を超えています"},
        {R"({"slots": {"5": {"min_if_used": 3, "max": 2}}})", "slots.5 の min_if_used 3 が max 2 を超えています"},
        {R"({"slots": {"5": {"amount": 2}}})", "slots.5.amount"},
        {R"({"max_feeds": 2.5})", "max_feeds は 1 から 20 の整数です: 2.5"},
        {R"({"max_feeds": 0})", "max_feeds は 1 から 20 の整数です: 0"},
        {R"({"defaults": "no"})", "defaults は true か false です: \"no\""},
        {R"({"limits": {}})", "不明なキーがあります: limits"},
        {R"([1, 2])", "はオブジェクト"},
        {R"({"nutrients": {"TDN": {"min": 100})", "JSON として読めません"},
        {R"({"nutrients": {"TDN": {"min": 1e400}}})", "JSON として読めません"},
        // Every limit within its scale: the solver never sees a bound it cannot take.
        {R"({"nutrients": {"TDN": {"min": 1e101}}})", "nutrients.TDN.min 1e+101 が範囲外です (0 から 1000)"},
        {R"({"nutrients": {"CP": {"max": 1000.5}}})", "nutrients.CP.max 1000.5 が範囲外です"},
        {R"({"ratios": {"NR": {"max": 101}}})", "ratios.NR.max 101 が範囲外です (0 から 100)"},
        {R"({"ratios": {"NDF_DM": {"min": 1e60}}})", "ratios.NDF_DM.min 1e+60 が範囲外です (0 から 1000)"},
        {R"({"ratios": {"DM_BW": {"max": 10.5}}})", "ratios.DM_BW.max 10.5 が範囲外です (0 から 10)"},
        {R"({"slots": {"5": {"max": 1001}}})", "slots.5.max 1001 が範囲外です (0 から 1000)"},
        {R"({"slots": {"5": {"min_if_used": 1e300}}})", "slots.5.min_if_used 1e+300 が範囲外です"},
        {R"({"max_feeds": 21})", "max_feeds は 1 から 20 の整数です: 21"},
        // Deeper than the format: refused before it is parsed (the value
        // would otherwise be written out whole, recursively, for the message).
        {R"({"nutrients": {"TDN": {"min": [[1]]}}})", "入れ子が深すぎます"},
        {R"({"slots": {"5": {"min": {"a": [1]}}}})", "入れ子が深すぎます"},
        {R"({"groups": [{"name": "g", "slots": [[11]]}]})", "入れ子が深すぎます"},
        // Within the depth, a value of the wrong kind is named, cut short.
        {R"({"nutrients": {"TDN": {"min": [1]}}})", "nutrients.TDN.min が数ではありません: [1]"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<LimitsFile> r = parseLimits(c.text);
        ASSERT_FALSE(r.ok());
        // Broken JSON and excessive nesting share kBadFormat with the content faults, which keeps
        // them apart from the kFileMissing and kUnreadable kinds that readLimitsFile gives.
        EXPECT_EQ(r.kind(), ErrorKind::kBadFormat);
        EXPECT_NE(r.message().find(c.named), std::string::npos) << r.message();
        // Every fault message must fit on a single line.
        EXPECT_EQ(r.message().find('\n'), std::string::npos) << "one line";
    }
}

// A file of any size or depth gives a message of one short line: the value
// at fault is cut without being written out whole, and so is the parser's
// quote of where it stopped.
TEST(LimitsFile, HugeFilesGiveShortMessages) {
    // n of 100000 makes each input hundreds of times longer than the 300-character bound the
    // messages are held to below.
    const std::size_t n = 100000;
    // 100000 opening brackets and then the closing ones: balanced, but nested far past any depth
    // the format uses.
    const std::string deepArray = std::string(n, '[') + std::string(n, ']');
    const std::string longString = "\"" + std::string(n, 'x') + "\"";
    // 100001 ones in a flat array: long but shallow, so the quoted value has to be cut rather than
    // refused for depth.
    std::string longArray = "[1";
    for (std::size_t i = 0; i < n; ++i) longArray += ",1";
    longArray += "]";
    // The texts are built at run time, so the row holds a std::string rather than a literal
    // pointer.
    const struct {
        std::string text;
        const char* named;
    } cases[] = {
        {deepArray, "入れ子が深すぎます"},
        {R"({"nutrients": )" + deepArray + "}", "入れ子が深すぎます"},
        {std::string(n, '{'), "入れ子が深すぎます"},
        // Brackets in strings do not nest.
        {R"({"nutrients": {"TDN": {"min": ")" + std::string(n, '[') + R"("}}})",
         "nutrients.TDN.min が数ではありません"},
        {R"({"defaults": )" + longString + "}", "defaults は true か false です: \"xxxx"},
        {R"({"nutrients": )" + longArray + "}", "nutrients はオブジェクト ({...}) でなければなりません: [1,1,1"},
        {R"({"nutrients": {"TDN": {"min": 1)" + std::string(n, '0') + "}}}", "JSON として読めません"},
        {R"({"x": ")" + std::string(n, 'y'), "JSON として読めません"},
    };
    for (const auto& c : cases) {
        // Only the first 60 characters go into the trace, so a failure report stays readable.
        SCOPED_TRACE(c.text.substr(0, 60));
        const Result<LimitsFile> r = parseLimits(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.message().find(c.named), std::string::npos) << r.message().substr(0, 300);
        EXPECT_EQ(r.message().find('\n'), std::string::npos);
        // The message stays under 300 bytes whatever the input size; substr bounds the failure
        // output as well.
        EXPECT_LT(r.message().size(), 300u) << r.message().substr(0, 300);
    }
    // The deepest file the format has reads.
    EXPECT_TRUE(parseLimits(R"({"slots": {"5": {"min": 1}}})").ok());
}

// Each file fault maps to its own ErrorKind, and a content fault's message names both the file
// path and the key.
TEST(LimitsFile, FileFaultsSayWhichFile) {
    ScratchDir dir;
    EXPECT_EQ(readLimitsFile(dir.file("none.json")).kind(), ErrorKind::kFileMissing);
    // The directory itself exists but cannot be read as a file, which gives kUnreadable rather
    // than kFileMissing.
    EXPECT_EQ(readLimitsFile(dir.path().string()).kind(), ErrorKind::kUnreadable);
    const std::string bad = dir.file("bad.json");
    Spit(bad, R"({"nutrients": {"XX": {}}})");
    const Result<LimitsFile> r = readLimitsFile(bad);
    EXPECT_EQ(r.kind(), ErrorKind::kBadFormat);
    EXPECT_NE(r.message().find(bad), std::string::npos);
    EXPECT_NE(r.message().find("nutrients.XX"), std::string::npos);
    // Writing into a folder that does not exist gives kNotWritable.
    EXPECT_EQ(writeLimitsFile(dir.file("no/such/folder.json"), LimitsFile{}).kind(), ErrorKind::kNotWritable);
}

// Numbers typed into the window's limit fields follow the file's rule: blank
// is no limit, otherwise a whole finite number, not negative.
TEST(LimitEntry, TypedNumbersFollowTheFilesRule) {
    // A non-null message means the text must be refused; otherwise value is what parsing must
    // return.
    struct Case {
        const char* typed;
        std::optional<double> value;  // when accepted
        const char* message;          // when refused
    };
    // Blanks give no limit; "1e2" and "-0" are accepted because they parse as numbers not below
    // zero; units, full-width digits and values too large for a double are refused as not numbers;
    // 1000 is the scale's top and is accepted.
    const Case cases[] = {
        {"", std::nullopt, nullptr},
        {"   ", std::nullopt, nullptr},
        {"105", 105.0, nullptr},
        {" 0.5 ", 0.5, nullptr},
        {"1e2", 100.0, nullptr},
        {"-0", 0.0, nullptr},
        {"abc", std::nullopt, "CP の下限に入れた「abc」は数ではありません。"},
        {"1..2", std::nullopt, "は数ではありません"},
        {"3kg", std::nullopt, "「3kg」は数ではありません"},
        {"１０", std::nullopt, "は数ではありません"},
        {"1e999", std::nullopt, "は数ではありません"},
        {"-3", std::nullopt, "CP の下限に負の数「-3」は入れられません"},
        {"1000", 1000.0, nullptr},
        {"1000.01", std::nullopt, "CP の下限に入れた「1000.01」は範囲外です。0 から 1000 までの数"},
        {"1e101", std::nullopt, "「1e101」は範囲外です"},
        {"1e300", std::nullopt, "「1e300」は範囲外です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The label is quoted into each message, and kNutrientLimitScale is the 0 to 1000 range
        // the cases probe.
        const Result<std::optional<double>> r = parseLimitEntry(c.typed, "CP の下限", kNutrientLimitScale);
        if (c.message) {
            ASSERT_FALSE(r.ok());
            // Typed entries fail as kBadInput rather than the file's kBadFormat, though the rule
            // for numbers is the same.
            EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
            EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
        } else {
            ASSERT_TRUE(r.ok()) << r.message();
            EXPECT_EQ(*r, c.value);
        }
    }
    // Each box takes its own scale.
    EXPECT_FALSE(parseLimitEntry("10.5", "DM/BW の上限", kRatioLimitScales[kRatioDMBW]).ok());
    // The DM/BW box takes 10 but refuses 10.5, so its top of 10 is inclusive; NR refuses 101 and
    // slot kilograms refuse 1001, matching the file's ranges.
    EXPECT_EQ(*parseLimitEntry("10", "DM/BW の上限", kRatioLimitScales[kRatioDMBW]), std::optional<double>(10));
    EXPECT_FALSE(parseLimitEntry("101", "NR の上限", kRatioLimitScales[kRatioNR]).ok());
    EXPECT_FALSE(parseLimitEntry("1001", "スロット 05 の上限", kSlotKgScale).ok());
    // limitEntryText turns a value back into box text, with no value shown as an empty box.
    EXPECT_EQ(limitEntryText(std::nullopt), "");
    EXPECT_EQ(limitEntryText(0.25), "0.25");

    // The max-feeds box takes only whole numbers from 1 to 20, and a blank box gives an empty
    // optional.
    for (const char* bad : {"0", "2.5", "21", "x", "-1"}) EXPECT_FALSE(parseMaxFeedsEntry(bad).ok()) << bad;
    EXPECT_EQ(*parseMaxFeedsEntry("6"), std::optional<int>(6));
    EXPECT_EQ(*parseMaxFeedsEntry(""), std::optional<int>());
}

TEST(LimitsFile, OffersItselfToTheFileDialogs) {
    // DialogFilter takes an array of format pointers; here it holds only the limits format.
    const FileFormat* formats[] = {&limitsFileFormat()};
    EXPECT_EQ(DialogFilter(formats), "制限ファイル(JSON)|*.json|全てのファイル|*.*|");
    // "制限.JSON" matches while the filter lists "*.json", so the extension is compared without
    // regard to case; another extension does not match.
    EXPECT_TRUE(limitsFileFormat().matches("a/制限.JSON"));
    EXPECT_FALSE(limitsFileFormat().matches("a/limits.mvp"));
}

}  // namespace
}  // namespace mavrel::planning
