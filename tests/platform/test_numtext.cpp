/*
 * Pins the number-to-text conversions both ways. The lenient reader takes a leading number and
 * gives 0 when there is none, while the strict reader takes a whole field or nothing. The plain
 * writers produce the shortest decimal text for a given count of significant digits, and a
 * round-trip test ties them to both readers. Pattern formatting places digits by 0 and # and
 * rounds from the decimal value, not the binary one. The message formatter and the rounding
 * helpers fix tie rules, saturation and the handling of non-finite values.
 */
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace mavrel {
namespace {

struct TextCase {
    const char* text;
    double value;
};

TEST(NumericValue, ReadsTheLeadingNumber) {
    // Reading stops at the first character that cannot extend the number: "1.5.3" gives 1.5, and a
    // dangling exponent in "4e" or "4e+" leaves 4. Hex prefixes, a sign separated from its digits
    // by a blank, and exponents beyond range in either direction all give 0. For example, "1e400"
    // gives 0, not infinity.
    const TextCase cases[] = {
        {"650", 650},  {" 650", 650},  {"\t 12.5kg", 12.5}, {".35", 0.35},   {"-.5", -0.5}, {"+7", 7},
        {"3.", 3},     {"1.5.3", 1.5}, {"2e3", 2000},       {"2E-2x", 0.02}, {"4e", 4},     {"4e+", 4},
        {"4ex", 4},    {"12 34", 12},  {"0035", 35},        {"abc", 0},      {"", 0},       {"   ", 0},
        {".", 0},      {"-", 0},       {"+.", 0},           {"&H10", 0},     {"0x10", 0},   {"- 5", 0},
        {"1e-400", 0}, {"1e400", 0},   {"-0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value);
    }
}

// Blanks, tabs and line ends around the number are allowed. Any other leftover text, a bare
// exponent, a value beyond range, a doubled sign or a decimal comma makes the result empty.
TEST(StrictNumber, AcceptsOnlyAWholeNumber) {
    const TextCase good[] = {
        {"650", 650}, {" 650 ", 650}, {"\t-1.25\r\n", -1.25}, {".5", 0.5}, {"1e3", 1000}, {"+2", 2},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        auto v = StrictNumber(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.value);
    }
    for (const char* bad : {"", "  ", "12a", "a12", "1 2", ".", "1e", "1e400", "--1", "1,5", "0x1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(StrictNumber(bad).has_value());
    }
}

struct PlainCase {
    double value;
    int digits;
    const char* text;
};

TEST(PlainDecimal, WritesShortestPlainText) {
    const PlainCase cases[] = {
        {0, 15, "0"},
        {-0.0, 15, "0"},
        {650, 15, "650"},
        {0.35, 15, "0.35"},
        {-0.35, 15, "-0.35"},
        {12.5, 15, "12.5"},
        {100, 7, "100"},
        {1234567, 7, "1234567"},
        {0.1 + 0.2, 15, "0.3"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {static_cast<float>(0.1), 7, "0.1"},
        {static_cast<float>(1.64), 7, "1.64"},
        {static_cast<float>(1.64), 15, "1.63999998569489"},
        {99999.996, 7, "100000"},
        {0.00001, 15, "0.00001"},
        {0.000012345, 15, "0.000012345"},
        {123456789012345.0, 15, "123456789012345"},
        {1e15, 15, "1E+15"},
        {-2.5e20, 15, "-2.5E+20"},
        {9.5e-6, 15, "9.5E-06"},
        {1.25e-100, 15, "1.25E-100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlainDecimal(c.value, c.digits), c.text);
    }
}

// NaN and both infinities are written as "0", never as a word or symbol.
TEST(PlainDecimal, NonFiniteValuesNeverReachTheText) {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(PlainDouble(v), "0");
    }
}

// Doubles must read back to within a relative 1e-14, and StrictNumber must agree exactly with
// NumericValue on the same text. Text from PlainSingle must narrow back to the identical float.
TEST(PlainDecimal, TextReadsBackToTheValue) {
    const double doubles[] = {0.35, 1.0 / 3.0, 650.125, -12345.678901234, 1e-7, 3.3e17, 2.675};
    for (double v : doubles) {
        SCOPED_TRACE(v);
        const double back = NumericValue(PlainDouble(v));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
        EXPECT_EQ(StrictNumber(PlainDouble(v)), back);
    }
    const float singles[] = {0.1f, 1.64f, 88.0f, 0.58f, 12345.67f, 3.4e38f, 1e-30f, -7.25f};
    for (float v : singles) {
        SCOPED_TRACE(v);
        EXPECT_EQ(static_cast<float>(NumericValue(PlainSingle(v))), v);
    }
}

struct FormatCase {
    double value;
    const char* pattern;
    const char* text;
};

// In a pattern, 0 always places a digit, # places one only when needed, and other characters are
// copied. A backslash copies the next character, so "\\#0.0" gives "#20.4". The integer part
// widens past its places (1234 with "000"), and zero with "###" gives empty text. Ties round away
// from zero: 2.5 gives 3 and -2.5 gives -3. -0.001 rounds to 0.00 and drops its sign.
TEST(FormatPattern, FollowsDigitPlaces) {
    const FormatCase cases[] = {
        {0.5, "##0.00", "0.50"},
        {1234.567, "##0.00", "1234.57"},
        {12.345, "##0.0", "12.3"},
        {7.5, "#0.0#", "7.5"},
        {7.25, "#0.0#", "7.25"},
        {7.256, "#0.0#", "7.26"},
        {7.0, "#0.0#", "7.0"},
        {1.5, "0.0##", "1.5"},
        {1.502, "0.0##", "1.502"},
        {5, "000", "005"},
        {1234, "000", "1234"},
        {3.14159, "00.00", "03.14"},
        {0, "###", ""},
        {42, "###", "42"},
        {-3.14159, "##0.00", "-3.14"},
        {-0.001, "##0.00", "0.00"},
        {0.004, "0.00", "0.00"},
        {9.996, "0.00", "10.00"},
        {999.95, "##0.0", "1000.0"},
        {8.456, "#0.00( 7.5- 9.5)", "8.46( 7.5- 9.5)"},
        {1.02, "#0.00( \\0.9- 1.1)", "1.02( 0.9- 1.1)"},
        {5.5, "#0.00(    -    )", "5.50(    -    )"},
        {20.358, "0.00kg", "20.36kg"},
        {20.358, "\\#0.0", "#20.4"},
        {0.5, "0", "1"},
        {1.5, "0", "2"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1e20, "0", "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.text);
        EXPECT_EQ(FormatPattern(c.value, c.pattern), c.text);
    }
}

TEST(FormatPattern, HalvesFollowTheDecimalValueNotItsBinaryImage) {
    // Each of these is stored slightly below its decimal half.
    const FormatCase cases[] = {
        {2.675, "0.00", "2.68"}, {1.005, "0.00", "1.01"},   {0.125, "0.00", "0.13"},
        {1.15, "0.0", "1.2"},    {-2.675, "0.00", "-2.68"}, {8.345, "#0.00", "8.35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Rounding the stored binary value would give 2.67 for 2.675, so these cases fail unless
        // the decimal text is what gets rounded.
        EXPECT_EQ(FormatPattern(c.value, c.pattern), c.text);
    }
}

TEST(FormatPattern, ASingleRoundsFromTheTextItShows) {
    // Each single lies just below the half its text shows; as a double its
    // 15 digits fall below the half and round down.
    struct Case {
        float value;
        const char* pattern;
        const char* single;
        const char* asDouble;
    };
    const Case cases[] = {
        {32.35f, "#0.0", "32.4", "32.3"}, {1.005f, "#0.0#", "1.01", "1.0"}, {2.05f, "0.0", "2.1", "2.0"},
        {0.1f, "0.0##", "0.1", "0.1"},    {-2.05f, "0.0", "-2.1", "-2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.single);
        // TextDigits(true) rounds from the single's own short text, and TextDigits(false) from 15
        // digits of its double image. For 32.35f that means 32.4 in one case and 32.3 in the
        // other.
        EXPECT_EQ(FormatPattern(c.value, c.pattern, TextDigits(true)), c.single);
        EXPECT_EQ(FormatPattern(c.value, c.pattern, TextDigits(false)), c.asDouble);
    }
}

// Numbers in messages stay short whatever their size: a limit of 1e300 is
// "1e+300", not three hundred digits.
TEST(MessageNumber, ShortAtEveryMagnitude) {
    // With an empty pattern, 15 digits print plainly, and 1e15 and beyond switch to a short
    // exponent form with six significant digits (-1.23456789e101 gives -1.23457e+101). A pattern
    // still gives way to the exponent form for 1e300 and the largest double. 1e-300 under "0.0"
    // just rounds to "0.0". Infinity prints as the infinity sign and NaN as "NaN".
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {105, "", "105"},
        {0.1, "", "0.1"},
        {-2.5, "", "-2.5"},
        {123456789012345, "", "123456789012345"},
        {1e15, "", "1e+15"},
        {1e300, "", "1e+300"},
        {-1.23456789e101, "", "-1.23457e+101"},
        {1e-300, "", "1e-300"},
        {99.56, "0.0", "99.6"},
        {1e300, "0.0", "1e+300"},
        {1e-300, "0.0", "0.0"},
        {inf, "", "∞"},
        {-inf, "0.0", "-∞"},
        {std::nan(""), "", "NaN"},
        {std::numeric_limits<double>::max(), "0.00", "1.79769e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(messageNumber(c.value, c.pattern), c.text);
    }
}

// RoundHalfEven sends ties to the even neighbour. RoundHalfAway sends them away from zero at a
// given number of decimal places, and a negative count rounds to tens: 1234.5 at -1 gives 1230. A
// -0.0 result compares equal to 0 here.
TEST(Rounding, HalfEvenAndHalfAway) {
    struct Case {
        double value;
        double even;
        double away0;
    };
    const Case cases[] = {
        {2.5, 2, 3}, {3.5, 4, 4}, {-2.5, -2, -3}, {0.5, 0, 1}, {1.4999, 1, 1}, {-0.4, -0.0, -0.0}, {7, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value), c.even);
        EXPECT_EQ(RoundHalfAway(c.value, 0), c.away0);
    }
    // 2.675 and -1.005 are stored just below their halves, yet they round the way their decimal
    // text reads.
    EXPECT_DOUBLE_EQ(RoundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundHalfAway(-1.005, 2), -1.01);
    EXPECT_DOUBLE_EQ(RoundHalfAway(1234.5, -1), 1230);
    EXPECT_DOUBLE_EQ(RoundHalfAway(0.0004, 3), 0);
}

// Ties go to the even integer first and the result is then clamped to the type's range; NaN gives
// 0. 32767.5 ties to the even 32768, which fits in int32 but clamps to 32767 in int16.
// 2147483647.5 ties to 2147483648 and clamps back to the int32 maximum.
TEST(Rounding, IntegersSaturateAndTiesGoEven) {
    struct Case {
        double value;
        std::int16_t i16;
        std::int32_t i32;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {32767.4, 32767, 32767},
        {32767.5, 32767, 32768},
        {40000, 32767, 40000},
        {-32768.5, -32768, -32768},
        {-1e9, -32768, -1000000000},
        {3e9, 32767, 2147483647},
        {-3e9, -32768, -2147483647 - 1},
        {2147483647.5, 32767, 2147483647},
        {inf, 32767, 2147483647},
        {-inf, -32768, -2147483647 - 1},
        {nan, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt16(c.value), c.i16);
        EXPECT_EQ(RoundToInt32(c.value), c.i32);
    }
}

}  // namespace
}  // namespace mavrel
