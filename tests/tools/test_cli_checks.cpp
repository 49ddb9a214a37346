// mavrel-calc on what a user should not have to trust blindly: a file that is
// not a design file, bytes of a stray file in a message, names for a report's
// head; and the help and version every command has.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/calc.h"
#include "shell/designfile.h"
#include "tests/support/calcrunner.h"
#include "tests/support/design.h"
#include "tools/commands.h"

namespace mavrel::clitest {
namespace {

// CalcChecks adds no members to CliTest; it only gives these tests their own suite name.
class CalcChecks : public CliTest {};

TEST_F(CalcChecks, EveryCommandHasItsOwnHelp) {
    struct Case {
        const char* command;
        std::vector<const char*> words;
    };
    // Each word only has to occur somewhere in the help text, so a placeholder such as N or FILE
    // passes a plain substring search wherever it stands.
    const Case cases[] = {
        {"designs", {"FILE"}},
        {"balance", {"FILE", "N", "--json", "--csv"}},
        {"feeds", {"FILE", "--json", "--csv"}},
        {"report", {"FILE", "N", "--kind", "--owner", "--designer", "--date", "--pdf"}},
        {"batch", {"FILE", "N", "--cows", "--batch-kg", "--refusal", "--dm", "--capacity", "--order", "--csv"}},
        {"allowable", {"FILE", "N", "--json"}},
        {"import-feeds", {"TARGET", "SOURCE", "--basis", "--on-same-name", "--encoding", "--dry-run"}},
        {"export", {"FILE", "N", "--xlsx"}},
        {"optimise", {"FILE", "N", "--limits", "--json"}},
    };
    for (const Case& c : cases) {
        // Both spellings must print the same kind of help, exit 0 and leave stderr empty.
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(c.command) + " " + flag);
            const CalcRun r = Calc({c.command, flag});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_NE(r.out.find(std::string("Usage: mavrel-calc ") + c.command), std::string::npos) << r.out;
            for (const char* word : c.words) EXPECT_NE(r.out.find(word), std::string::npos) << word;
            EXPECT_NE(r.out.find("Exit status: 0 success, 1 file error, 2 bad command line"), std::string::npos);
        }
    }
    // Help wins over the work, and over a bad argument.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"balance", Data("sample.mvp"), "1", "--help"},
                                                 std::vector<std::string>{"balance", "--help", "--xml"}}) {
        // The first run names a real design and would otherwise print a balance; the second
        // carries --xml, which is not among balance's options, yet both exit 0 with the usage.
        const CalcRun r = Calc(args);
        EXPECT_EQ(r.status, 0);
        // This word serves as a mark of the balance itself being printed, so its absence shows the
        // design was never computed.
        EXPECT_EQ(r.out.find("要求量"), std::string::npos);
        EXPECT_NE(r.out.find("Usage: mavrel-calc balance"), std::string::npos);
    }
}

TEST_F(CalcChecks, VersionIsTheBuildsVersion) {
    const CalcRun r = Calc({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The whole of stdout is one line: the program name, the version set at build time by
    // MAVREL_VERSION, and a newline.
    EXPECT_EQ(r.out, std::string("mavrel-calc ") + MAVREL_VERSION + "\n");
}

// Options may stand before, between or after the arguments; an option takes
// one value each time it is given.
TEST_F(CalcChecks, OptionsAndArgumentsInAnyOrder) {
    const std::string sample = Data("sample.mvp");
    // Each row holds two orderings of the same arguments, for example FILE and N split around
    // repeated --dm values, which must print identical stdout.
    const std::vector<std::string> same[][2] = {
        {{"batch", sample, "1", "--cows", "40", "--dm", "2=32", "--dm", "1=80", "--json"},
         {"batch", "--dm", "2=32", sample, "--json", "--dm", "1=80", "1", "--cows", "40"}},
        {{"report", sample, "3", "--kind", "composition", "--date", "2024-03-07"},
         {"report", "--date", "2024-03-07", sample, "--kind", "composition", "3"}},
        {{"balance", sample, "2", "--json"}, {"balance", "--json", sample, "2"}},
    };
    for (const auto& pair : same) {
        const CalcRun a = Calc(pair[0]), b = Calc(pair[1]);
        // Asserting on the first run keeps a pair of identical failures, both with empty stdout,
        // from passing as equal.
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
    }
    // 1=80 follows --dm 2=32 with no second --dm, so it is not a value; batch already has FILE and
    // N, so it is a third positional and the command line is refused with status 2.
    const CalcRun r = Calc({"batch", sample, "1", "--cows", "40", "--dm", "2=32", "1=80"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("batch: unexpected argument 1=80"), std::string::npos) << r.err;
}

// ---- a file that is not a design file ----------------------------------------

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The sample with number k of design 1's header set to v.
std::string SampleWithCowNumber(int k, float v) {
    std::string bytes = Slurp(Data("sample.mvp"));
    std::uint32_t bits;
    // memcpy takes the float's bit pattern into an integer without breaking aliasing rules.
    std::memcpy(&bits, &v, 4);
    // Bytes are written low first, so k = 3 overwrites offsets kDesignTextBytes + 12 to + 15; the
    // file's length stays the same.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(kDesignTextBytes + 4 * k + i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

TEST_F(CalcChecks, AFileThatIsNotADesignFileIsReadAsBeforeWithAWarningPerProblem) {
    struct Case {
        const char* why;
        std::string bytes;
        std::vector<const char*> warnings;  // a word of each line, in order
    };
    // Number 2 set to 80 and a cut to 21 × 90 = 1890 bytes give two problems, expected in that
    // order: the size, then the milk yield.
    std::string twoProblems = SampleWithCowNumber(2, 80);
    twoProblems.resize(21 * 90);
    const Case cases[] = {
        {"only design 1", Slurp(Data("sample.mvp")).substr(0, 21 * 90), {"567000"}},
        {"body weight not a number", SampleWithCowNumber(0, kNaN), {"体重が有限の数ではありません"}},
        {"fat of 9 %", SampleWithCowNumber(3, 9), {"乳脂率 9"}},
        {"a short file with milk of 80 kg", twoProblems, {"1890 バイト", "乳量 80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir_ + "/stray.mvp";
        Spit(path, c.bytes);
        // What the design book reads from the file, shown as balance shows it.
        Model m;
        // The expected output is built in this process: the stored design is applied to a fresh
        // Model, recalculated and rendered by the library's JSON writer, so the command must match
        // it byte for byte despite the damage.
        m.ActiveDesignFile = path;
        const Result<std::string> read = testutil::ApplyStoredDesign(m, 1);
        ASSERT_TRUE(read) << read.message();
        const std::string& title = *read;
        Recalculate(m);

        const CalcRun r = Calc({"balance", path, "1", "--json"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, cli::JsonText(cli::BalanceJson(m, 1, title)));
        const std::vector<std::string> lines = Lines(r.err);
        // One stderr line per problem: one for each single-problem case, two for the 1890-byte
        // file.
        ASSERT_EQ(lines.size(), c.warnings.size()) << r.err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // rfind from position 0 only matches at the start, so a result of 0 means the line
            // begins with the prefix.
            EXPECT_EQ(lines[i].rfind("mavrel-calc: warning: ", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.warnings[i]), std::string::npos) << lines[i];
        }
        // The report reads the design the same way; the design list checks the size.
        const CalcRun report = Calc({"report", path, "1", "--date", "2024-03-07"});
        EXPECT_EQ(report.status, 0);
        EXPECT_EQ(report.err, r.err);
        const CalcRun designs = Calc({"designs", path});
        EXPECT_EQ(designs.status, 0);
        // The design list warns once for any size other than 567000 bytes and not at all
        // otherwise, so it does not warn about the numbers inside a design.
        EXPECT_EQ(Lines(designs.err).size(), c.bytes.size() == 567000 ? 0u : 1u) << designs.err;
    }
}

// ---- messages that echo a file's bytes ---------------------------------------

bool HasControlBytes(const std::string& line) {
    // The last byte is skipped so a message may keep its closing newline; writing i + 1 < size
    // keeps an empty string from wrapping the unsigned bound.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // Tabs and carriage returns count too; bytes of 0x80 and above, as in UTF-8 Japanese, do
        // not.
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

TEST_F(CalcChecks, MessagesEchoFileBytesEscapedAndCut) {
    const std::string feeds = dir_ + "/stray.mvf";
    using namespace std::string_literals;
    // The s suffix builds a std::string that keeps the embedded NUL; as a plain literal the text
    // would end at that byte.
    Spit(feeds,
         "\"乾草\",88\0\x1b[2J\x1b]0;owned\x07"s + std::string(5000, 'A') + ",6,3,45,2,1.64,0.4,0.25,30,36,60,60\r\n");
    const CalcRun r = Calc({"feeds", feeds});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_FALSE(HasControlBytes(r.err)) << r.err;
    // Control bytes come back as \x and two uppercase hex digits while printable bytes stay as
    // they are.
    EXPECT_NE(r.err.find("88\\x00\\x1B[2J\\x1B]0;owned\\x07AAAA"), std::string::npos) << r.err;
    // The echo is cut: the input line has over 5000 bytes, the whole message stays under 400.
    EXPECT_LT(r.err.size(), 400u) << "five thousand stray bytes are cut";

    // A path from the command line is echoed the same way.
    const CalcRun path = Calc({"balance", dir_ + "/a\x1b[2Jb\x7f.mvp", "1"});
    EXPECT_EQ(path.status, 1);
    EXPECT_FALSE(HasControlBytes(path.err)) << path.err;
    EXPECT_NE(path.err.find("a\\x1B[2Jb\\x7F.mvp"), std::string::npos) << path.err;
}

// ---- the names at the head of a report ---------------------------------------

TEST_F(CalcChecks, ReportNamesAreCheckedAsThePrintDialogChecksThem) {
    struct Case {
        const char* option;
        std::string name;
        bool ok;
    };
    // Length is counted in characters, not bytes: the twenty-kanji owner passes and one more
    // character fails, as do 21 letters; nineteen letters and an emoji fail though they make only
    // twenty code points.
    const Case cases[] = {
        {"--owner", "佐藤牧場", true},
        {"--owner", "北海道十勝郡浦幌町字共栄佐藤牧場株式会社", true},
        {"--owner", "北海道十勝郡浦幌町字共栄佐藤牧場株式会社様", false},
        {"--owner", "佐藤\n牧場", false},
        {"--owner", std::string(19, 'a') + "😀", false},
        {"--designer", "山田 太郎", true},
        {"--designer", std::string(21, 'x'), false},
        {"--designer", "\x1b[31m山田", false},
        {"--designer", "\xff\xfe", false},
        {"--designer", "山田\t太郎", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.name);
        const CalcRun r = Calc({"report", Data("sample.mvp"), "1", "--date", "2024-03-07", c.option, c.name});
        if (c.ok) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find(c.name), std::string::npos);
            continue;
        }
        // A refused name is a command-line error: status 2, nothing on stdout and one stderr line
        // naming the option.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        // The message about a bad name must not itself carry the newline, tab or escape it
        // refuses.
        EXPECT_FALSE(HasControlBytes(r.err)) << r.err;
        EXPECT_NE(r.err.find(std::string("report: ") + c.option + " cannot head the page: "), std::string::npos)
            << r.err;
    }
}

// A build without Qt has every command but the PDF, and says so.
TEST_F(CalcChecks, PdfAsTheBuildAllows) {
    const std::string pdf = dir_ + "/report.pdf";
    const CalcRun r = Calc({"report", Data("sample.mvp"), "1", "--pdf", pdf});
    EXPECT_EQ(r.out, "");
    // st is only filled by the stat call below, whose nonzero result shows no file was made at the
    // target.
    struct stat st {};
    // MAVREL_PDF is fixed at build time, so a given build runs only one branch.
    if (MAVREL_PDF) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Slurp(pdf).rfind("%PDF", 0), 0u);
    } else {
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("PDF"), std::string::npos) << r.err;
        EXPECT_NE(::stat(pdf.c_str(), &st), 0) << "no file";
    }
}

}  // namespace
}  // namespace mavrel::clitest
