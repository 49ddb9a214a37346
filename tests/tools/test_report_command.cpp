// mavrel-calc report run as a separate process on the sample design file:
// the same lines as the report on the character-cell surface, and a PDF page.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "output/resultreport.h"
#include "platform/textsurface.h"
#include "shell/designfile.h"
#include "tests/support/calcrunner.h"
#include "tests/support/design.h"

namespace mavrel {
namespace {

using clitest::Data;
using clitest::Quote;
using clitest::Slurp;
using Result = clitest::CalcRun;

class ReportCommand : public clitest::CliTest {
protected:
    static Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), "report");
        return Calc(args);
    }

    // The report of design n on the text surface, read the way the design
    // book reads it.
    static std::string Expected(int n, std::int16_t kind, const PrintHeader& header, const std::string& designer) {
        Model m;
        m.ActiveDesignFile = Data("sample.mvp");
        EXPECT_TRUE(testutil::ApplyStoredDesign(m, n));
        Recalculate(m);
        m.printHeader = header;
        m.DesignerName = designer;
        m.ReportKind = kind;
        TextSurface s;
        PrintReport(m, s, {13, 9.75f});
        return s.text();
    }
};

TEST_F(ReportCommand, PrintsTheSameLinesAsTheReport) {
    struct Case {
        std::vector<std::string> options;
        int design;
        std::int16_t kind;
        PrintHeader header;
        std::string designer;
    } cases[] = {
        {{"--date", "2024-03-07", "--owner", "佐藤牧場", "--designer", "山田"},
         1,
         kResultReport,
         {"2024", "03", "07", "佐藤牧場"},
         "山田"},
        {{"--kind", "composition", "--date", "2023-12-31"},
         3,
         kCompositionReport,
         {"2023", "12", "31", ""},
         "ユーザー"},
        {{"--kind", "result", "--date", "2024-02-29", "--designer", ""},
         2,
         kResultReport,
         {"2024", "02", "29", ""},
         ""},
        {{"--date", "2024-01-05"}, 300, kResultReport, {"2024", "01", "05", ""}, "ユーザー"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{Data("sample.mvp"), std::to_string(c.design)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = Run(args);
        SCOPED_TRACE(c.design);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, Expected(c.design, c.kind, c.header, c.designer));
        EXPECT_NE(r.out.find(c.kind == kResultReport ? "乳牛飼料計算" : "給与飼料成分"), std::string::npos);
    }
}

TEST_F(ReportCommand, DateDefaultsToToday) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[32];
    std::strftime(today, sizeof today, "  %Y年%m月%d日", &local);
    const Result r = Run({Data("sample.mvp"), "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              std::string(today) + std::string(12, ' ') + "設計:ユーザー (By MVS WIN)");
}

TEST_F(ReportCommand, BadCommandLinesAndFiles) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{Data("sample.mvp")}, 2},
        {{Data("sample.mvp"), "0"}, 2},
        {{Data("sample.mvp"), "301"}, 2},
        {{Data("sample.mvp"), "1", "2"}, 2},
        {{Data("sample.mvp"), "1", "--kind", "graph"}, 2},
        {{Data("sample.mvp"), "1", "--kind"}, 2},
        {{Data("sample.mvp"), "1", "--date", "2024-02-30"}, 2},
        {{Data("sample.mvp"), "1", "--date", "24-3-7"}, 2},
        {{Data("sample.mvp"), "1", "--color", "red"}, 2},
        {{Data("sample.mvp"), "1", "--pdf", ""}, 2},
        {{dir_ + "/missing.mvp", "1"}, 1},
        {{dir_, "1"}, 1},
        {{Data("sample.mvp"), "1", "--pdf", dir_ + "/no/such/folder/out.pdf"}, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "") << "no half report on a failure";
        EXPECT_EQ(r.err.rfind("mavrel-calc: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    }
}

TEST_F(ReportCommand, PdfHoldsTheReportText) {
    struct Case {
        const char* kind;
        const char* title;
    } cases[] = {{"result", "乳牛飼料計算"}, {"composition", "給与飼料成分"}};
    for (const Case& c : cases) {
        const std::string pdf = dir_ + "/" + c.kind + " 報告.pdf";
        const Result r = Run({Data("sample.mvp"), "1", "--kind", c.kind, "--owner", "佐藤牧場", "--pdf", pdf});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        const std::string bytes = Slurp(pdf);
        ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
        // Extract the text when poppler's tool is at hand.
        if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
            EXPECT_NE(bytes.find("IPAGothic"), std::string::npos) << "the fixed-pitch substitute is embedded";
            continue;
        }
        const std::string txt = dir_ + "/out.txt";
        ASSERT_EQ(std::system(("pdftotext " + Quote(pdf) + " " + Quote(txt)).c_str()), 0);
        const std::string text = Slurp(txt);
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        EXPECT_NE(text.find("佐藤牧場"), std::string::npos) << text;
        EXPECT_NE(text.find("チモシー乾草"), std::string::npos) << text;
    }
}

// A PDF was written in place: a full disk destroyed the old file and the
// command still succeeded, a read-only file was overwritten, a pipe hung the
// command and a name that is not UTF-8 was written under another. Now it is
// saved as every other file is: refused or failed with the reason, the old
// file whole, the name kept byte for byte.
TEST_F(ReportCommand, PdfGoesThroughTheSafeSave) {
    const std::string dir = dir_ + "/safe";
    ASSERT_EQ(std::system(("rm -rf " + Quote(dir) + " && mkdir " + Quote(dir)).c_str()), 0);
    const std::string old = "old contents\n";
    struct Case {
        const char* what;
        std::string file;
        std::string prepare;  // shell commands run before, in the folder
        std::string limits;   // shell commands run before the program, in its own shell
        const char* reason;
    };
    const Case cases[] = {
        {"read-only file", "ro.pdf", "chmod 0444 ro.pdf", "", "読み取り専用のファイルです"},
        {"named pipe", "pipe.pdf", "rm pipe.pdf && mkfifo pipe.pdf", "", "名前付きパイプ"},
        // The file size limit stands in for a full disk, also for root.
        {"full disk", "full.pdf", "", "trap '' XFSZ; ulimit -f 8;", "ディスクの空きがありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/" + c.file;
        { std::ofstream(path, std::ios::binary) << old; }
        if (!c.prepare.empty()) {
            ASSERT_EQ(std::system(("cd " + Quote(dir) + " && " + c.prepare).c_str()), 0);
        }
        // Run in a shell of its own; the guard only ends a command that hangs.
        const std::string err = dir_ + "/stderr";
        const std::string cmd = "(" + c.limits + " exec timeout 300 " + Quote(clitest::CalcPath()) + " report " +
                                Quote(Data("sample.mvp")) + " 1 --pdf " + Quote(path) + ") >/dev/null 2>" + Quote(err) +
                                " </dev/null";
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 1);
        const std::string message = Slurp(err);
        EXPECT_EQ(message.rfind("mavrel-calc: ファイルに書き込めません: " + path + " (", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
        if (std::string(c.file) != "pipe.pdf") {
            EXPECT_EQ(Slurp(path), old);
        }
        ASSERT_EQ(std::system(("cd " + Quote(dir) + " && test -p pipe.pdf -o ! -e pipe.pdf").c_str()), 0)
            << "the pipe stays a pipe";
    }
    // Nothing besides the three files: no temporary file left behind.
    EXPECT_EQ(std::system(("test $(ls -A " + Quote(dir) + " | wc -l) -eq 3").c_str()), 0);

    // A name in another encoding (CP932 bytes) is written under exactly that name.
    const std::string latin = dir + "/\x95\xf1\x8d\x90.pdf";
    const Result r = Run({Data("sample.mvp"), "1", "--pdf", latin});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(latin).rfind("%PDF", 0), 0u);
    EXPECT_EQ(std::system(("test $(ls -A " + Quote(dir) + " | wc -l) -eq 4").c_str()), 0) << "no second name";
}

}  // namespace
}  // namespace mavrel
