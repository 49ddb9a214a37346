// mavrel-calc import-feeds, feeds --csv, balance --csv and export, run as a
// separate process on the golden and sample files: exit codes, what is
// printed, and that the feed file changes only when it should.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/calcrunner.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

namespace fs = std::filesystem;
using testutil::Slurp;
using testutil::Spit;

const fs::path kData = MAVREL_TEST_DATA;
const fs::path kGolden = kData / ".." / "golden";

std::string Golden(const std::string& relative) { return (kGolden / relative).string(); }

using clitest::Quote;
using Outcome = clitest::CalcRun;

class CliFiles : public ::testing::Test {
protected:
    // shell: commands run first in the program's own shell (limits, the
    // environment).
    Outcome Run(const std::vector<std::string>& args, const std::string& shell = {}) {
        return clitest::RunCalc(args, dir.path().string(), shell);
    }

    // A copy of a golden feed list (or an empty one) to import into.
    std::string Target(const std::string& list = {}) {
        const std::string path = dir.file("target.mvf");
        Spit(path, list.empty() ? std::string() : Slurp(Golden(list)));
        return path;
    }

    static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    testutil::ScratchDir dir;
};

TEST_F(CliFiles, ImportWritesTheFeedFileAndPrintsTheReport) {
    const std::string target = Target("import/replace/list.mvf");
    const Outcome o = Run({"import-feeds", target, Golden("import/replace/input.csv"), "--on-same-name", "replace"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(Slurp(target), Slurp(Golden("import/replace/expected.mvf")));
    EXPECT_EQ(o.out, Slurp(Golden("import/replace/report.txt")) + target + " に書き込みました。\n");
}

// --dry-run prints the report and the first rows as the window previews
// them, and leaves the target as it was.
TEST_F(CliFiles, DryRunPrintsThePreview) {
    for (const char* name : {"replace-partial", "marks"}) {
        SCOPED_TRACE(name);
        const std::string folder = std::string("import/") + name;
        const bool listed = fs::exists(Golden(folder + "/list.mvf"));
        const std::string target = Target(listed ? folder + "/list.mvf" : std::string());
        const std::string before = Slurp(target);
        std::vector<std::string> args = {"import-feeds", target, Golden(folder + "/input.csv"), "--dry-run"};
        if (listed) args.insert(args.end(), {"--on-same-name", "replace"});
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, Slurp(Golden(folder + "/report.txt")) + Slurp(Golden(folder + "/preview.txt")) +
                             "--dry-run: " + target + " は変えていません。\n");
        EXPECT_EQ(Slurp(target), before);
    }
}

TEST_F(CliFiles, ImportExitCodesAndWhenTheFileChanges) {
    Spit(dir.file("heading-only.csv"), "飼料名,DM\r\n");
    Spit(dir.file("same-name.csv"), "飼料名,DM\r\n大豆粕,88\r\n");
    struct Case {
        const char* what;
        std::string list;               // golden feed list copied to the target, or empty
        std::vector<std::string> args;  // after TARGET
        int status;
        std::string expected;  // golden file the target must equal; empty: unchanged
    };
    const Case cases[] = {
        {"dm basis", "", {Golden("import/dm-basis/input.csv"), "--basis", "dm"}, 0, "import/dm-basis/expected.mvf"},
        {"option with =", "", {Golden("import/dm-basis/input.csv"), "--basis=dm"}, 0, "import/dm-basis/expected.mvf"},
        {"CP932 chosen", "", {Golden("import/cp932/input.csv"), "--encoding", "cp932"}, 0, "import/cp932/expected.mvf"},
        {"skip",
         "import/skip/list.mvf",
         {Golden("import/skip/input.csv"), "--on-same-name", "skip"},
         0,
         "import/skip/expected.mvf"},
        {"dry run",
         "import/replace/list.mvf",
         {Golden("import/replace/input.csv"), "--dry-run", "--on-same-name", "replace"},
         0,
         ""},
        {"every row refused", "", {Golden("import/all-rejected/input.csv")}, 4, ""},
        {"nothing to take: all skipped",
         "import/skip/list.mvf",
         {dir.file("same-name.csv"), "--on-same-name", "skip"},
         0,
         ""},
        {"nothing to take: no rows", "", {dir.file("heading-only.csv")}, 0, ""},
        {"source missing", "", {dir.file("none.csv")}, 1, ""},
        {"source is no text", "", {Golden("import/not-text/input.csv")}, 1, ""},
        {"source empty", "", {Golden("import/empty/input.csv")}, 1, ""},
        {"no name column", "", {Golden("import/no-name-column/input.csv")}, 1, ""},
        {"wrong encoding chosen", "", {Golden("import/utf8-chosen-for-cp932/input.csv"), "--encoding", "utf-8"}, 1, ""},
        {"unknown option", "", {Golden("import/dm-basis/input.csv"), "--force"}, 2, ""},
        {"bad basis", "", {Golden("import/dm-basis/input.csv"), "--basis", "wet"}, 2, ""},
        {"bad policy", "", {Golden("import/dm-basis/input.csv"), "--on-same-name=merge"}, 2, ""},
        {"bad encoding", "", {Golden("import/dm-basis/input.csv"), "--encoding", "latin1"}, 2, ""},
        {"value missing", "", {Golden("import/dm-basis/input.csv"), "--basis"}, 2, ""},
        {"source missing from the command", "", {}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = Target(c.list);
        const std::string before = Slurp(target);
        std::vector<std::string> args = {"import-feeds", target};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(Slurp(target), c.expected.empty() ? before : Slurp(Golden(c.expected)));
        if (c.status == 1 || c.status == 2) {
            EXPECT_EQ(o.out, "") << "a failure prints nothing on stdout";
            EXPECT_EQ(Lines(o.err), 1) << o.err;
        }
        if (c.status == 4) {
            EXPECT_NE(o.out.find("不採用 2 件"), std::string::npos) << "the reasons are printed";
        }
        EXPECT_EQ(testutil::EntryCount(dir.path()), 3) << "no file left behind";  // target and two CSVs
    }
}

// The report reaches stdout before the feed file changes: with stdout
// unwritable the import has not happened, so that a retry imports once.
TEST_F(CliFiles, ImportWithStdoutUnwritableLeavesTheTarget) {
    const std::string target = Target("import/replace/list.mvf");
    const std::string before = Slurp(target);
    std::string cmd = Quote(clitest::CalcPath()) + " import-feeds " + Quote(target) + " " +
                      Quote(Golden("import/replace/input.csv")) + " --on-same-name replace";
    cmd += " >/dev/full 2>" + Quote(dir.file("stderr")) + " </dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_EQ(Slurp(target), before);
    EXPECT_EQ(Lines(Slurp(dir.file("stderr"))), 1);
}

TEST_F(CliFiles, ImportNeverCreatesTheTarget) {
    const std::string target = dir.file("new.mvf");
    const Outcome o = Run({"import-feeds", target, Golden("import/dm-basis/input.csv")});
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(CliFiles, CsvOutputsAreTheWindowsExports) {
    const Outcome feeds = Run({"feeds", (kData / "sample.mvf").string(), "--csv"});
    EXPECT_EQ(feeds.status, 0) << feeds.err;
    EXPECT_EQ(feeds.out, Slurp(Golden("export/feed-list/expected.csv")));
    const Outcome balance = Run({"balance", (kData / "sample.mvp").string(), "1", "--csv"});
    EXPECT_EQ(balance.status, 0) << balance.err;
    EXPECT_EQ(balance.out, Slurp(Golden("export/design-1/expected.csv")));
    EXPECT_EQ(Run({"balance", (kData / "sample.mvp").string(), "1", "--csv", "--json"}).status, 2);
    EXPECT_EQ(Run({"feeds", (kData / "sample.mvf").string(), "--json", "--csv"}).status, 2);
}

TEST_F(CliFiles, ExportWritesAWorkbook) {
    const std::string out = dir.file("設計.xlsx");
    const Outcome o = Run({"export", (kData / "sample.mvp").string(), "2", "--xlsx", out});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string listing = dir.file("listing");
    std::system(("unzip -p " + Quote(out) + " xl/workbook.xml >" + Quote(listing)).c_str());
    EXPECT_NE(Slurp(listing).find("<sheet name=\"設計\""), std::string::npos);
    fs::remove(listing);

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"no --xlsx", {"export", (kData / "sample.mvp").string(), "2"}, 2},
        {"design 301", {"export", (kData / "sample.mvp").string(), "301", "--xlsx", dir.file("a.xlsx")}, 2},
        {"unknown option", {"export", (kData / "sample.mvp").string(), "2", "--pdf", dir.file("a.pdf")}, 2},
        {"design file missing", {"export", dir.file("none.mvp"), "2", "--xlsx", dir.file("a.xlsx")}, 1},
        {"folder missing", {"export", (kData / "sample.mvp").string(), "2", "--xlsx", dir.file("no/a.xlsx")}, 1},
    };
    for (const Case& c : cases) {
        const Outcome bad = Run(c.args);
        EXPECT_EQ(bad.status, c.status) << c.what << ": " << bad.err;
        EXPECT_EQ(Lines(bad.err), 1) << c.what;
    }
    EXPECT_EQ(testutil::EntryCount(dir.path()), 1) << "only the workbook";
}

// The workbook was built in $TMPDIR: a full temporary folder failed an
// export to a disk with room, a killed export left its file there, the
// library's own English lines came before ours and the target was named
// twice. It is built beside the target, where the next export clears what a
// killed one left, and a failure is one Japanese line; a pipe in place of the
// target is refused as by every save.
TEST_F(CliFiles, ExportBuildsBesideTheTargetAndFailsInOneLine) {
    const std::string design = (kData / "sample.mvp").string();
    const std::string out = dir.file("設計.xlsx");
    const std::string temp = dir.file("tmp");
    fs::create_directory(temp);
    // Killed part-way: the file size limit's signal ends it at its first
    // write past 2 KB.
    const std::string env = "TMPDIR=" + Quote(temp) + "; export TMPDIR;";
    const Outcome killed = Run({"export", design, "2", "--xlsx", out}, env + " ulimit -c 0; ulimit -f 4;");
    EXPECT_EQ(killed.status, -1) << "killed by the signal";
    EXPECT_TRUE(fs::is_empty(temp)) << "nothing built in the temporary folder";
    const Outcome next = Run({"export", design, "2", "--xlsx", out}, env);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(Slurp(out).rfind("PK", 0), 0u) << "a zip file";
    std::error_code ec;
    fs::remove_all(temp, ec);
    EXPECT_EQ(testutil::EntryCount(dir.path()), 1) << "only the workbook: the killed export's file is cleared";

    const std::string old = Slurp(out);
    ASSERT_EQ(::mkfifo(dir.file("pipe.xlsx").c_str(), 0666), 0);
    struct Case {
        const char* what;
        std::string target;
        std::string shell;
        const char* reason;
    };
    const Case cases[] = {
        // The file size limit stands in for a full disk, also for root.
        {"full disk", out, "trap '' XFSZ; ulimit -f 4;", "ディスクの空き"},
        {"named pipe", dir.file("pipe.xlsx"), "", "名前付きパイプ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = Run({"export", design, "2", "--xlsx", c.target}, c.shell);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(Lines(o.err), 1) << o.err;
        EXPECT_EQ(o.err.rfind("mavrel-calc: ファイルに書き込めません: " + c.target + " (", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find(c.target), o.err.rfind(c.target)) << "the target named once";
        EXPECT_EQ(Slurp(out), old);
        EXPECT_TRUE(fs::is_fifo(dir.file("pipe.xlsx")));
        EXPECT_EQ(testutil::EntryCount(dir.path()), 2) << "no working file left";
    }
}

}  // namespace
}  // namespace mavrel
