// Code page 932 at the file boundary.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mavrel {
namespace {

// Each text must convert to code page 932, be reported as fitting by FitsCp932, and convert back
// to the same UTF-8. This ties the encoder, the fit check and the decoder together.
TEST(Cp932, RoundTripsTheProgramsTexts) {
    const char* texts[] = {
        "泌乳中～後期", "分娩前9～4週", "肉用種(単胎)", "乾草",     "配合飼料(乳牛用)",
        "ﾁﾓｼｰ",         "①②",           "ABC,xyz \\~",  "ユーザー", "",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        auto cp = ToCp932(t);
        // The ASSERT stops this text's checks before the optional is dereferenced below, so a
        // refused conversion cannot reach *cp.
        ASSERT_TRUE(cp.has_value());
        EXPECT_TRUE(FitsCp932(t));
        EXPECT_EQ(FromCp932(*cp), t);
    }
}

// Pins exact bytes in both directions, so the mapping itself is fixed, not just its round trip.
TEST(Cp932, KnownBytes) {
    struct Case {
        const char* utf8;
        std::string cp932;
    };
    const Case cases[] = {
        {"～", "\x81\x60"},  // full-width tilde of the stage texts
        {"乾草", "\x8a\xa3\x91\x90"},
        {"ﾁ", "\xc1"},  // half-width katakana: one byte
        {"\\", "\\"},   // the backslash stays a backslash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        // value_or turns a refused conversion into a visible mismatch instead of an exception from
        // value().
        EXPECT_EQ(ToCp932(c.utf8).value_or("<none>"), c.cp932);
        EXPECT_EQ(FromCp932(c.cp932), c.utf8);
    }
}

// Text outside the code page, and text that is not valid UTF-8 (a stray byte, or a sequence cut
// after two bytes), must be refused by both functions, so they never disagree. The replacement
// character is refused too, so text decoded from bad bytes cannot be written back as if it were
// whole.
TEST(Cp932, RefusesWhatItCannotStore) {
    const std::string texts[] = {"😀", "한국어", "abc\xff", std::string("\xe3\x81", 2), "乾草\xef\xbf\xbd"};
    for (const auto& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(ToCp932(t).has_value());
        EXPECT_FALSE(FitsCp932(t));
    }
}

// Decoding never fails. A lone lead byte is replaced and the byte after it is read again as its
// own character, which is how the blank in the third case survives. A string built with an
// explicit length keeps its NUL byte, and the NUL passes through unchanged.
TEST(Cp932, BadBytesBecomeReplacementCharacters) {
    const std::string R = "\xef\xbf\xbd";
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x80", R},
        {"a\x81", "a" + R},  // cut off after a lead byte
        {"\x81\x20"
         "b",
         R + " b"},  // bad trail byte: the blank survives
        {"\xff\xfe", R + R},
        {"\x8a\xa3\xa0\x91\x90", "乾" + R + "草"},
        {std::string("x\0y", 3), std::string("x\0y", 3)},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the raw bytes, so the trace stays readable.
        SCOPED_TRACE(testing::PrintToString(c.cp932));
        EXPECT_EQ(FromCp932(c.cp932), c.utf8);
    }
}

// Returns the offset of the first byte that starts no valid character, or nullopt. kanso is four
// bytes long, so a bad lead byte placed after it sits at offset 4. The last case checks that the
// offset is still right after 10000 good bytes.
TEST(Cp932, FirstUndecodableByteIsFound) {
    const std::string kanso = ToCp932("乾草").value();
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> at;
    };
    const Case cases[] = {
        {"plain text", "abc", std::nullopt},
        {"double-byte characters", "a" + kanso + "b", std::nullopt},
        {"no character starts with 0x80", "ab\x80" + kanso, 2},
        {"lead byte before a blank", kanso + "\x81 x", 4},
        {"lead byte cut off at the end", kanso + "\x81", 4},
        {"bad byte after a long good run", std::string(10000, 'x') + "\xFF", 10000},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstUndecodableCp932(c.bytes), c.at) << c.what;
}

TEST(Cp932, CutKeepsWholeCharacters) {
    const std::string kanso = ToCp932("ab乾草c").value();  // a b [2] [2] c
    struct Case {
        std::size_t max;
        std::size_t kept;
    };
    // The seven bytes are laid out as a=0, b=1, then two two-byte characters at 2-3 and 4-5, then
    // c=6. A limit of 3 or 5 would split a character, so the cut falls back to 2 or 4.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 6}, {7, 7}, {100, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(CutCp932(kanso, c.max), kanso.substr(0, c.kept));
    }
    // A lone lead byte at the end is no whole character.
    EXPECT_EQ(CutCp932("ab\x81", 10), "ab");
}

// 32 two-byte characters make 64 bytes. A 34-byte limit keeps 34 / 2 = 17 whole characters.
TEST(Cp932, ThirtyTwoDoubleByteCharactersKeepSeventeenInThirtyFourBytes) {
    std::string title;
    for (int i = 0; i < 32; ++i) title += "牛";
    const std::string cut = CutCp932(ToCp932(title).value(), 34);
    std::string expected;
    for (int i = 0; i < 17; ++i) expected += "牛";
    EXPECT_EQ(FromCp932(cut), expected);
}

}  // namespace
}  // namespace mavrel
