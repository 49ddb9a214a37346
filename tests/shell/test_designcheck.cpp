// A file read as a design file that is not one: what the checks say about it.
#include "shell/designcheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "shell/designfile.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;

// NaN and infinity are poked to see that numbers which are not finite are reported, each naming
// its value in brackets.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Number k (0-based) of record i (0 the header, 1..20 the ration rows) of
// design n, set in the file's bytes.
struct Poke {
    int design, record, number;
    float value;
};

// Writes the float's four bytes low byte first at its place in the file, whatever the host's byte
// order. The place is the record's offset, plus the text bytes, plus four bytes per number. Number
// 0 of design 1's header lands right after that header's text, and number 13 of design 1's row 20
// lands 52 bytes after row 20's text.
void Apply(std::string& bytes, const Poke& p) {
    const std::size_t at = static_cast<std::size_t>(DesignRecordOffset(DesignHeaderRecord(p.design) + p.record)) +
                           kDesignTextBytes + 4 * static_cast<std::size_t>(p.number);
    std::uint32_t bits;
    std::memcpy(&bits, &p.value, 4);
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The sample's design 1 is a cow in mid-late lactation 150 days after calving,
// design 3 one in early lactation; every number is in range.
TEST(DesignCheck, NumbersOfTheDesignOutsideWhatTheCowEntryTakes) {
    // Each case works on its own poked copy of the sample. The problems list is in order, one word
    // for each reported line, so its size is also the count of problems expected.
    struct Case {
        const char* why;
        std::vector<Poke> pokes;
        int design;
        std::vector<const char*> problems;  // a word each problem line holds
    };
    // Boundaries come in pairs: body weight 800 and parity 24 pass while 801 and 25 fail. Codes
    // 2.4 and 2.6 pass because the check rounds them to 2 and 3 as reading does, while 4 fails as
    // a fetus code. Header numbers 10 to 13 are never read, so NaN or infinity there is no
    // problem.
    const Case cases[] = {
        {"the sample as it is", {}, 1, {}},
        {"body weight not a number", {{1, 0, 0, kNaN}}, 1, {"体重が有限の数ではありません (NaN)"}},
        {"body weight above what Enter takes", {{1, 0, 0, 801}}, 1, {"体重 801"}},
        {"body weight below", {{1, 0, 0, 149.5f}}, 1, {"体重 149.5"}},
        {"body weight at the top of the Enter range", {{1, 0, 0, 800}}, 1, {}},
        {"parity 25", {{1, 0, 1, 25}}, 1, {"産歴 25"}},
        {"parity 24", {{1, 0, 1, 24}}, 1, {}},
        {"parity 0", {{1, 0, 1, 0}}, 1, {}},
        {"negative milk", {{1, 0, 2, -1}}, 1, {"乳量 -1"}},
        {"milk and fat both too high", {{1, 0, 2, 71}, {1, 0, 3, 5.5f}}, 1, {"乳量 71", "乳脂率 5.5"}},
        {"daily gain infinite", {{1, 0, 4, kInf}}, 1, {"日増体量が有限の数ではありません (inf)"}},
        {"pregnancy code below none", {{1, 0, 5, -2}}, 1, {"妊娠期 -2"}},
        {"lactation code 3", {{1, 0, 6, 3}}, 1, {"乳期 3"}},
        {"a code is compared as reading rounds it", {{1, 0, 6, 2.4f}, {1, 0, 7, 2.6f}}, 1, {}},
        {"fetus code 4", {{1, 0, 7, 4}}, 1, {"胎子種別 4"}},
        {"TMR 2", {{1, 0, 8, 2}}, 1, {"TMR 2"}},
        {"days after calving count in early lactation", {{3, 0, 9, 101}}, 3, {"分娩後日数 101"}},
        {"spare header numbers are never read", {{1, 0, 10, kNaN}, {1, 0, 13, kInf}}, 1, {}},
        {"a ration amount that is not finite",
         {{1, 3, 11, -kInf}},
         1,
         {"飼料 3 行目の給与量が有限の数ではありません (-inf)"}},
        {"a feed value and a pack price",
         {{1, 20, 0, kNaN}, {1, 20, 13, kNaN}},
         1,
         {"飼料 20 行目のDM", "飼料 20 行目の価格"}},
        {"another design's numbers are not this one's", {{2, 0, 0, kNaN}, {4, 5, 11, kNaN}}, 3, {}},
    };
    ScratchDir dir;
    // A sample of any other size would add a size problem to every case, as the size test shows.
    const std::string sample = Slurp(std::string(MAVREL_TEST_DATA) + "/sample.mvp");
    ASSERT_EQ(sample.size(), static_cast<std::size_t>(kDesignFileBytes));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string bytes = sample;
        for (const Poke& p : c.pokes) Apply(bytes, p);
        const std::string path = dir.file("poked.mvp");
        Spit(path, bytes);
        // A readable file gives a list of problems, empty when everything is in range; only an
        // unreadable file or a bad design number makes the call fail.
        const Result<std::vector<std::string>> r = checkDesignFile(path, c.design);
        ASSERT_TRUE(r) << r.message();
        ASSERT_EQ(r->size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_NE((*r)[i].find(c.problems[i]), std::string::npos) << (*r)[i];
            // Every problem line also names the design it belongs to.
            EXPECT_NE((*r)[i].find("設計 " + std::to_string(c.design) + " の"), std::string::npos) << (*r)[i];
        }
    }
}

// Any size other than the complete one counts as one problem, reported first and naming the file's
// byte count. 21 * 90 bytes is exactly design 1's header and its 20 rows.
TEST(DesignCheck, SizeOfAFileThatIsNotADesignFile) {
    ScratchDir dir;
    const std::string sample = Slurp(std::string(MAVREL_TEST_DATA) + "/sample.mvp");
    struct Case {
        const char* why;
        std::string bytes;
        int design;
        std::size_t problems;
    };
    std::string poked = sample;
    // Design 1's body weight is set to NaN. This tells design 0, which checks the size alone,
    // apart from a real design, and gives two problems for a 1000-byte file that still holds
    // design 1's header.
    Apply(poked, {1, 0, 0, kNaN});
    const Case cases[] = {
        {"complete", sample, 1, 0},
        {"one byte more", sample + "x", 1, 1},
        {"only design 1", sample.substr(0, 21 * 90), 1, 1},
        {"design 2 beyond the end reads as an empty design", sample.substr(0, 21 * 90), 2, 1},
        {"cut inside design 1's ration rows", sample.substr(0, 200), 1, 1},
        {"empty", "", 300, 1},
        {"design 0 checks the size alone", poked, 0, 0},
        {"the size and a number", poked.substr(0, 1000), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.file("sized.mvp");
        Spit(path, c.bytes);
        const Result<std::vector<std::string>> r = checkDesignFile(path, c.design);
        ASSERT_TRUE(r) << r.message();
        ASSERT_EQ(r->size(), c.problems);
        if (c.bytes.size() != sample.size()) {
            EXPECT_NE(r->front().find(std::to_string(c.bytes.size()) + " バイト"), std::string::npos) << r->front();
        }
    }
}

TEST(DesignCheck, FailsOnlyWhenTheFileCannotBeRead) {
    ScratchDir dir;
    // Only a missing file or a design number such as 301 or -1 fails; 0 and 300 were accepted
    // above, even on files of the wrong size.
    EXPECT_EQ(checkDesignFile(dir.file("missing.mvp"), 1).kind(), ErrorKind::kFileMissing);
    const std::string path = dir.file("empty.mvp");
    Spit(path, "");
    EXPECT_EQ(checkDesignFile(path, 301).kind(), ErrorKind::kBadInput);
    EXPECT_EQ(checkDesignFile(path, -1).kind(), ErrorKind::kBadInput);
}

}  // namespace
}  // namespace mavrel
