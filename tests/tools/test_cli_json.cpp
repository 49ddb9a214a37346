// The JSON helpers of mavrel-calc that every command shares.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

#include "tools/commands.h"

namespace mavrel::cli {
namespace {

// Each case pairs a JsonNumber result with its dump text. A double keeps just the digits that read
// back to itself, and a float keeps the digits that read back to that float. NaN and either
// infinity become null. So -0.0 loses its sign, and 3.8f widened to double first keeps all sixteen
// digits.
TEST(CalcJson, NumbersInTheShortestTextOfTheirOwnType) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        nlohmann::ordered_json value;
        const char* text;
    };
    const Case cases[] = {
        {JsonNumber(600.0), "600"},
        {JsonNumber(-0.0), "0"},
        {JsonNumber(1280.25), "1280.25"},
        {JsonNumber(0.1), "0.1"},
        {JsonNumber(static_cast<double>(3.8f)), "3.799999952316284"},  // a float widened: every digit
        {JsonNumber(3.8f), "3.8"},                                     // the float itself
        {JsonNumber(54.8f), "54.8"},
        {JsonNumber(0.07f), "0.07"},
        {JsonNumber(38.0f), "38"},
        {JsonNumber(nan), "null"},
        {JsonNumber(-inf), "null"},
        {JsonNumber(std::numeric_limits<float>::quiet_NaN()), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.dump(), c.text);
    // Big and small values read back exactly.
    for (double v : {1e-7, 123456789.125, 1e300, -2.5e-300, 9007199254740993.0}) {
        const std::string text = JsonNumber(v).dump();
        EXPECT_EQ(std::stod(text), v) << text;
    }
}

TEST(CalcJson, TextIsOneLineOfValidUtf8WithoutControlCharacters) {
    // The title holds a control byte, DEL and a tab, and each is written as an escape. The name
    // starts with byte 0xFF, which is not valid UTF-8 and comes out as U+FFFD (EF BF BD). The
    // whole text ends with one newline.
    const nlohmann::ordered_json doc{{"title", "a\x01\x7f\tb"}, {"name", "\xff乾草"}, {"n", 1}};
    EXPECT_EQ(JsonText(doc), "{\"title\":\"a\\u0001\\u007f\\tb\",\"name\":\"\xEF\xBF\xBD乾草\",\"n\":1}\n");
}

}  // namespace
}  // namespace mavrel::cli
