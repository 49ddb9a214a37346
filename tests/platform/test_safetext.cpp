// Text echoed back from a file: control characters escaped, long runs cut.
#include "platform/safetext.h"

#include "platform/jsondepth.h"

#include <gtest/gtest.h>

#include <string>

namespace mavrel {
namespace {

TEST(SafeText, EscapesWhatATerminalWouldObey) {
    struct Case {
        std::string text, escaped;
    };
    const Case cases[] = {
        {"チモシー乾草 1.5", "チモシー乾草 1.5"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\t\r\n", "\\x1B[2J\\x09\\x0D\\x0A"},
        {"del\x7f", "del\\x7F"},
        {std::string("c1\xc2\x9b") + "31m", "c1\\u009B31m"},  // CSI as a C1 character
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},                     // U+00A0 is printable
        {"cp932 \x83\x60", "cp932 \\x83`"},                   // raw Shift_JIS bytes
        {"cut \xe4\xb9", "cut \\xE4\\xB9"},                   // a sequence cut short
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControls(c.text), c.escaped);
}

TEST(SafeText, ExcerptCountsCharactersAndMarksTheCut) {
    EXPECT_EQ(excerpt("乾草乾草", 4), "乾草乾草");
    EXPECT_EQ(excerpt("乾草乾草x", 4), "乾草乾草…");
    EXPECT_EQ(excerpt(std::string(5000, 'A') + "\x1b", 32), std::string(32, 'A') + "…");
    EXPECT_EQ(excerpt(std::string("\0\0\0", 3), 2), "\\x00\\x00…");
    EXPECT_EQ(excerpt("", 0), "");
}

// Nesting counted before a JSON text is parsed: brackets in strings (with
// escaped quotes) do not count, and the text need not be valid.
TEST(JsonDepth, CountsNestingOutsideStrings) {
    const struct {
        std::string text;
        int deepest;  // the smallest depth the text keeps within
    } cases[] = {
        {"", 0},
        {"1", 0},
        {"{}", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"a": "[[[{{{"})", 1},
        {R"({"a": "\"[[[", "b": {}})", 2},
        {R"(["\\", [[]]])", 3},
        {"]]]]{", 1},
        {std::string(100000, '['), 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_FALSE(jsonNestsDeeper(c.text, c.deepest));
        if (c.deepest > 0) {
            EXPECT_TRUE(jsonNestsDeeper(c.text, c.deepest - 1));
        }
    }
}

}  // namespace
}  // namespace mavrel
