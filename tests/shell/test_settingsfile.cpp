// Settings file: exact first-run bytes, key parsing rules, first-run sequence.
#include "shell/settingsfile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/designfile.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::EntryCount;
using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;
namespace fs = std::filesystem;

// The settings file right after a first run, as CP932 bytes.
const std::string kFirstRunFile =
    "[User]\r\n"
    "UserName=\x83\x86\x81\x5b\x83\x55\x81\x5b\r\n"
    "\r\n"
    "[Files]\r\n"
    "FoodFile=MvlFood.mvf\r\n"
    "SekkeiFile=MvlFeed.mvp\r\n"
    "\r\n"
    "[Cow states]\r\n"
    "DairyStage=2\r\n"
    "Fetus=0\r\n"
    "Dafter=0\r\n"
    "TMR=0\r\n"
    "BW=600\r\n"
    "San=3\r\n"
    "Milk=0\r\n"
    "Fat=3.5\r\n"
    "DG=0\r\n"
    "Nin=0\r\n"
    "\r\n"
    "[Options]\r\n"
    "FoodFileSave=0\r\n"
    "ClipOption=0\r\n"
    "\r\n"
    "[Win states]\r\n"
    "Mt=1000\r\n"
    "Ml=1000\r\n"
    "Gt=0\r\n"
    "Gl=0\r\n"
    "Kt=0\r\n"
    "Kl=0\r\n"
    "Ct=0\r\n"
    "Cl=0\r\n"
    "SekkeiTop=0\r\n";

// The text the first run hands to the welcome question; its lines are separated by lone CRs, and
// when a data folder is given the test expects one more CR line naming that folder after it.
const char* const kWelcome = "           はじめまして！\r      MAVREL へようこそ\r\r    初期ファイルを作成します";

// Sets every field to something the first run never writes: a name with a trailing blank, a path
// with blanks and non-ASCII folders, a float that needs seven significant digits, and negative
// numbers. A byte-for-byte match after ApplyFirstRunValues then shows each of these fields was
// overwritten, and a round trip shows each survives formatting and parsing.
Settings Odd() {
    Settings s;
    s.UserName = "山田 太郎 ";
    s.FoodFile = "/data/飼料/a b.mvf";
    s.SekkeiFile = "設計.mvp";
    // Values go in the aggregate order of the cow type; the round-trip test finds Milk=31.7 and
    // Nin=-1 in the formatted text.
    s.Cow = {612.25, 4, 31.7, 3.65, 0.3333333f, 1, 2, 8, 1, -1};
    s.FoodFileSave = 1;
    s.ClipOption = 1;
    s.Mt = 1234.5f;
    s.Ml = -20;
    s.Gt = 0.3333333f;
    s.Gl = 7;
    s.Kt = 8;
    s.Kl = 9;
    s.Ct = 10;
    s.Cl = 11;
    s.SekkeiTop = 299;
    return s;
}

// Compares field by field with exact equality, so any float that does not survive the text form
// fails here. The least-cost limits and the milk price are left out; the tests that set them
// compare them on their own.
void ExpectSameSettings(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.UserName, b.UserName);
    EXPECT_EQ(a.FoodFile, b.FoodFile);
    EXPECT_EQ(a.SekkeiFile, b.SekkeiFile);
    EXPECT_EQ(a.Cow.BW, b.Cow.BW);
    EXPECT_EQ(a.Cow.San, b.Cow.San);
    EXPECT_EQ(a.Cow.Milk, b.Cow.Milk);
    EXPECT_EQ(a.Cow.Fat, b.Cow.Fat);
    EXPECT_EQ(a.Cow.DG, b.Cow.DG);
    EXPECT_EQ(a.Cow.DairyStage, b.Cow.DairyStage);
    EXPECT_EQ(a.Cow.Fetus, b.Cow.Fetus);
    EXPECT_EQ(a.Cow.Dafter, b.Cow.Dafter);
    EXPECT_EQ(a.Cow.TMR, b.Cow.TMR);
    EXPECT_EQ(a.Cow.Nin, b.Cow.Nin);
    EXPECT_EQ(a.FoodFileSave, b.FoodFileSave);
    EXPECT_EQ(a.ClipOption, b.ClipOption);
    // Member pointers let one loop check all eight window-position floats.
    const float Settings::*pos[] = {&Settings::Mt, &Settings::Ml, &Settings::Gt, &Settings::Gl,
                                    &Settings::Kt, &Settings::Kl, &Settings::Ct, &Settings::Cl};
    for (auto p : pos) EXPECT_EQ(a.*p, b.*p);
    // The three tool-window places are compared by their left and top.
    for (auto place : {&Settings::LeastCostPlace, &Settings::MixerPlace, &Settings::MilkSweepPlace}) {
        EXPECT_EQ((a.*place).left, (b.*place).left);
        EXPECT_EQ((a.*place).top, (b.*place).top);
    }
    EXPECT_EQ(a.SekkeiTop, b.SekkeiTop);
}

// Odd() starts from values unlike the first run's, so any field ApplyFirstRunValues leaves alone
// would change these bytes. The expected text also pins CRLF endings, the section order, one blank
// line between sections and none at the end, and no later section while limits, price and tool
// places are unset.
TEST(SettingsFormat, FirstRunFileByteForByte) {
    Settings s = Odd();
    ApplyFirstRunValues(s);
    EXPECT_EQ(FormatSettings(s), kFirstRunFile);
}

TEST(SettingsFormat, WriteThenParseGivesTheSameSettings) {
    const Settings s = Odd();
    const std::string text = FormatSettings(s);
    // Each search is anchored by CRLF on both sides, so it matches only a whole line: Nin must be
    // written signed, and Milk as 31.7 rather than a longer binary expansion.
    EXPECT_NE(text.find("\r\nNin=-1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nGt=0.3333333\r\n"), std::string::npos);  // single: 7 digits
    EXPECT_NE(text.find("\r\nMilk=31.7\r\n"), std::string::npos);
    Settings back;
    // ParseSettings takes the settings held before and returns them with every key it read
    // replaced; keys the text lacks keep the value passed in.
    back = ParseSettings(text, back);
    ExpectSameSettings(back, s);
}

// Whatever the formatter does with the CR LF in the name, the parser must not read the "BW=1"
// after it as a key, so BW stays at Odd's 612.25.
TEST(SettingsFormat, ALineBreakInATextCannotStartALine) {
    Settings s = Odd();
    s.UserName = "a\r\nBW=1";
    Settings back;
    back = ParseSettings(FormatSettings(s), back);
    EXPECT_EQ(back.Cow.BW, s.Cow.BW);
}

// The table pins the line rules: blanks after '=' are skipped; a word after a cow number is
// ignored (650kg reads 650); keys match only with exact case, at the start of a line and with no
// blank before '='; section headers do not limit which keys are read, so Fat under [Win states]
// still counts; and of two lines for one key the last wins.
TEST(SettingsParse, KeyLines) {
    struct Case {
        const char* file;
        double bw, fat;
        float stage;
        std::int16_t nin, save, top;
        const char* user;
    };
    // Previous values: BW 500, Fat 3, DairyStage 1, Nin 1, FoodFileSave 1, SekkeiTop 5, UserName "old".
    const Case cases[] = {
        {"BW= 650\r\n", 650, 3, 1, 1, 1, 5, "old"},
        {"BW=abc\r\n", 600, 3, 1, 1, 1, 5, "old"},  // 0: no entry keeps it
        {"BW=650kg\r\n", 650, 3, 1, 1, 1, 5, "old"},
        {"[Win states]\r\nFat=4.2\r\n", 500, 4.2, 1, 1, 1, 5, "old"},
        {"BW=600\r\nBW=700\r\n", 700, 3, 1, 1, 1, 5, "old"},
        {"bw=700\r\nBW =700\r\n BW=700\r\n[BW=700\r\n", 500, 3, 1, 1, 1, 5, "old"},
        {"DairyStage=abc\r\nFoodFileSave=\r\nSekkeiTop=3x\r\n", 500, 3, 1, 1, 1, 5, "old"},
        {"DairyStage= 2 \r\nFoodFileSave=2.5\r\nSekkeiTop=3.5\r\n", 500, 3, 2, 1, 2, 4, "old"},
        {"Nin=-1\r\n", 500, 3, 1, -1, 1, 5, "old"},
        {"Nin=1.5\r\n", 500, 3, 1, 2, 1, 5, "old"},
        {"Nin=2.5\r\n", 500, 3, 1, 2, 1, 5, "old"},
        {"Nin=x\r\n", 500, 3, 1, 0, 1, 5, "old"},
        {"Nin=99999\r\nSekkeiTop=-1e9\r\n", 500, 3, 1, 32767, 1, -32768, "old"},
        {"UserName= \x8e\x52\x93\x63 \r\n", 500, 3, 1, 1, 1, 5, " 山田 "},
        {"UserName=\r\n", 500, 3, 1, 1, 1, 5, ""},
        {"UserName=a=b\nBW=321\rFat=2\n", 321, 2, 1, 1, 1, 5, "a=b"},  // LF and lone CR end lines too
    };
    // Integer keys round halves to even (1.5 and 2.5 both give Nin 2, 3.5 gives SekkeiTop 4) and
    // clamp to the 16-bit range, so 99999 gives 32767 and -1e9 gives -32768. DairyStage,
    // FoodFileSave and SekkeiTop keep their old value on text that is not wholly a number (3x
    // keeps 5), while Nin=x reads 0. UserName keeps the blanks around it and splits only at the
    // first '='. Every case starts from the same held values, so an unchanged expectation shows a
    // line was ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Settings s;
        s.Cow.BW = 500;
        s.Cow.Fat = 3;
        s.Cow.DairyStage = 1;
        s.Cow.Nin = 1;
        s.FoodFileSave = 1;
        s.SekkeiTop = 5;
        s.UserName = "old";
        // The same object goes in as the held settings and receives the result.
        s = ParseSettings(c.file, s);
        EXPECT_EQ(s.Cow.BW, c.bw);
        EXPECT_EQ(s.Cow.Fat, c.fat);
        EXPECT_EQ(s.Cow.DairyStage, c.stage);
        EXPECT_EQ(s.Cow.Nin, c.nin);
        EXPECT_EQ(s.FoodFileSave, c.save);
        EXPECT_EQ(s.SekkeiTop, c.top);
        EXPECT_EQ(s.UserName, c.user);
    }
}

// The default cow keeps what the settings dialog keeps (engine/cowranges.h):
// a number outside it, written by hand or by another program, reads as the
// first-run value, never as a cow the windows would refuse.
TEST(SettingsParse, CowNumbersNoEntryKeepsReadAsTheFirstRunValue) {
    // Range edges from the table: BW 700, San 0, Milk 70, Fat 5 and Dafter 100 are taken, while BW
    // 750 or 149, San 25, Milk 70.5, Fat -1 and Dafter 101 or -1 each fall back to their first-run
    // value (BW=149 reads 600, Fat=-1 reads 3.5). Only the key out of range changes. A non-number
    // Dafter is kept, unlike the earlier BW=abc, which reads as 0 and so falls back to 600.
    struct Case {
        const char* file;
        double bw, san, milk, fat;
        float dafter;
    };
    // Previous values: BW 500, San 2, Milk 30, Fat 3, Dafter 7.
    const Case cases[] = {
        {"BW=700\r\nSan=0\r\nMilk=70\r\nFat=5\r\nDafter=100\r\n", 700, 0, 70, 5, 100},
        {"BW=750\r\n", 600, 2, 30, 3, 7},  // Enter in the main window only
        {"BW=149\r\nSan=25\r\n", 600, 3, 30, 3, 7},
        {"Milk=70.5\r\nFat=-1\r\n", 500, 2, 0, 3.5, 7},
        {"Dafter=101\r\n", 500, 2, 30, 3, 0},
        {"Dafter=-1\r\n", 500, 2, 30, 3, 0},
        {"Dafter=x\r\n", 500, 2, 30, 3, 7},  // not a number: kept
    };
    // Each case starts from the same in-range held values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Settings s;
        s.Cow.BW = 500;
        s.Cow.San = 2;
        s.Cow.Milk = 30;
        s.Cow.Fat = 3;
        s.Cow.Dafter = 7;
        s = ParseSettings(c.file, s);
        EXPECT_EQ(s.Cow.BW, c.bw);
        EXPECT_EQ(s.Cow.San, c.san);
        EXPECT_EQ(s.Cow.Milk, c.milk);
        EXPECT_EQ(s.Cow.Fat, c.fat);
        EXPECT_EQ(s.Cow.Dafter, c.dafter);
    }
}

// A missing key leaves the passed-in field alone rather than applying a first-run value, so the
// result equals a default Settings with only the name set.
TEST(SettingsParse, OnlyTheUserSectionLeavesEverythingElseAtZero) {
    Settings s;
    s = ParseSettings("[User]\r\nUserName=x\r\n", s);
    Settings expected;
    expected.UserName = "x";
    ExpectSameSettings(s, expected);
}

// 1e300 fits a double but not a float, and 1e999 overflows even a double; each field must still
// come out finite, whatever value the parser picks.
TEST(SettingsParse, HugeNumbersStayFinite) {
    Settings s;
    s = ParseSettings("Mt=1e300\r\nDG=-1e300\r\nTMR=1e300\r\nBW=1e999\r\n", s);
    for (float v : {s.Mt, s.Cow.DG, s.Cow.TMR}) EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_TRUE(std::isfinite(s.Cow.BW));
}

// A separator is added only where the folder lacks one, and an empty folder gives the bare file
// name, which resolves against the current directory.
TEST(SettingsPath, JoinsTheFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/mavrel", "/opt/mavrel/mavrel.ini"},
        {"/opt/mavrel/", "/opt/mavrel/mavrel.ini"},
        {"/", "/mavrel.ini"},
        {"", "mavrel.ini"},
    };
    for (const auto& [dir, path] : cases) EXPECT_EQ(SettingsPathFor(dir), path) << dir;
}

// Runs with the current directory in a scratch "work" folder and the
// settings file in a separate "prog" folder.
class FirstRun : public ::testing::Test {
protected:
    // Scratch folder holding "prog" for the settings file and "work" as the current directory.
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    fs::path oldCwd;
    // Each title and text the welcome question received, in order, so tests can count the
    // questions.
    std::vector<std::pair<std::string, std::string>> asked;

    // The current directory is process-wide and the first run puts data files there unless given a
    // data folder, so SetUp moves into "work" and records the old directory for TearDown to
    // restore; without that, later tests would run inside the scratch folder.
    void SetUp() override {
        fs::create_directory(dir.path() / "prog");
        fs::create_directory(dir.path() / "work");
        oldCwd = fs::current_path();
        fs::current_path(dir.path() / "work");
        m->SettingsFilePath = SettingsPathFor((dir.path() / "prog").string());
    }
    void TearDown() override { fs::current_path(oldCwd); }

    // The callback records each question and returns the fixed answer; it captures this, so the
    // fixture must outlive every ReadSettings call that is given it.
    WelcomeQuestion answer(bool ok) {
        return [this, ok](const std::string& title, const std::string& text) {
            asked.emplace_back(title, text);
            return ok;
        };
    }
    // Path of a file in the work folder, where data files land when no data folder is given.
    std::string work(const char* name) const { return (dir.path() / "work" / name).string(); }
};

// The first run writes the settings file byte for byte as kFirstRunFile, an empty food file and a
// design file of a fixed size, puts nothing else into the settings folder, and leaves the
// first-run values in the model.
TEST_F(FirstRun, OkCreatesSettingsAndBothDataFilesInTheWorkingFolder) {
    const SettingsOpening opened = ReadSettings(*m, answer(true));
    EXPECT_EQ(opened.start, SettingsStart::FirstRun);
    const Status& problem = opened.problem;
    EXPECT_TRUE(problem) << problem.message();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "MVS Win");
    EXPECT_EQ(asked[0].second, kWelcome);
    EXPECT_EQ(Slurp(m->SettingsFilePath), kFirstRunFile);
    EXPECT_EQ(m->settings.Cow.Fat, 3.5);
    EXPECT_EQ(fs::file_size(work("MvlFood.mvf")), 0u);
    EXPECT_EQ(fs::file_size(work("MvlFeed.mvp")), 567000u);
    EXPECT_EQ(EntryCount(dir.path() / "prog"), 1);

    // A second start reads the file and asks nothing.
    auto again = std::make_unique<Model>();
    again->SettingsFilePath = m->SettingsFilePath;
    // A second model on the same path finds the file, returns Read and never calls the question,
    // so the count stays at one.
    EXPECT_EQ(ReadSettings(*again, answer(true)).start, SettingsStart::Read);
    EXPECT_EQ(asked.size(), 1u);
    ExpectSameSettings(again->settings, m->settings);
}

// Missing parents of the data folder are created, the settings name the data files by full path,
// and nothing lands in the working folder.
TEST_F(FirstRun, WithADataFolderTheDataFilesGoThereUnderFullPathsAndTheWelcomeNamesIt) {
    // Documents itself may not exist yet.
    const std::string data = (dir.path() / "home" / "Documents" / "MAVREL").string();
    const SettingsOpening opened = ReadSettings(*m, answer(true), data);
    EXPECT_EQ(opened.start, SettingsStart::FirstRun);
    const Status& problem = opened.problem;
    EXPECT_TRUE(problem) << problem.message();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].second, std::string(kWelcome) + "\r    作成先： " + data);
    EXPECT_EQ(m->settings.FoodFile, data + "/MvlFood.mvf");
    EXPECT_EQ(m->settings.SekkeiFile, data + "/MvlFeed.mvp");
    EXPECT_EQ(fs::file_size(data + "/MvlFood.mvf"), 0u);
    EXPECT_EQ(fs::file_size(data + "/MvlFeed.mvp"), 567000u);
    EXPECT_EQ(EntryCount(dir.path() / "work"), 0);

    // The settings name them, so a start from any folder finds them again.
    auto again = std::make_unique<Model>();
    again->SettingsFilePath = m->SettingsFilePath;
    // Moving the current directory shows that the stored full paths, not the working folder,
    // locate the files.
    fs::current_path(dir.path());
    EXPECT_EQ(ReadSettings(*again, answer(true), data).start, SettingsStart::Read);
    EXPECT_EQ(again->settings.FoodFile, data + "/MvlFood.mvf");
    EXPECT_EQ(again->settings.SekkeiFile, data + "/MvlFeed.mvp");
}

// A Cancel answer returns before any folder is made. A plain file where a parent folder must go
// makes creation fail: the start still counts as FirstRun, but the problem is kNotWritable and
// names the data folder.
TEST_F(FirstRun, WithADataFolderCancelCreatesNoFolderAndAnUncreatableOneIsReported) {
    const fs::path data = dir.path() / "Documents" / "MAVREL";
    EXPECT_EQ(ReadSettings(*m, answer(false), data.string()).start, SettingsStart::Cancelled);
    EXPECT_FALSE(fs::exists(dir.path() / "Documents"));

    Spit((dir.path() / "Documents").string(), "a file where the folder should be");
    const SettingsOpening opened = ReadSettings(*m, answer(true), data.string());
    EXPECT_EQ(opened.start, SettingsStart::FirstRun);
    const Status& problem = opened.problem;
    EXPECT_EQ(problem.kind(), ErrorKind::kNotWritable);
    EXPECT_NE(problem.message().find(data.string()), std::string::npos) << problem.message();
}

// Files already present under the data-file names keep their contents; only missing ones are
// created.
TEST_F(FirstRun, ExistingDataFilesAreKept) {
    Spit(work("MvlFood.mvf"), "\"a\",1,2,3,4,5,6,7,8,9,10,11,12\r\n");
    Spit(work("MvlFeed.mvp"), "design bytes");
    EXPECT_EQ(ReadSettings(*m, answer(true)).start, SettingsStart::FirstRun);
    EXPECT_EQ(Slurp(work("MvlFood.mvf")), "\"a\",1,2,3,4,5,6,7,8,9,10,11,12\r\n");
    EXPECT_EQ(Slurp(work("MvlFeed.mvp")), "design bytes");
}

// Cancel writes no file in either folder and leaves the model's settings as they were.
TEST_F(FirstRun, CancelCreatesNothing) {
    m->settings.UserName = "before";
    EXPECT_EQ(ReadSettings(*m, answer(false)).start, SettingsStart::Cancelled);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(EntryCount(dir.path() / "prog"), 0);
    EXPECT_EQ(EntryCount(dir.path() / "work"), 0);
    EXPECT_EQ(m->settings.UserName, "before");
}

// A folder in the settings file's place cannot be read: the kind is kUnreadable, no question is
// asked, nothing is created or removed, and the model's settings hold first-run values (BW 600,
// the default food file) without their being written.
TEST_F(FirstRun, UnreadableSettingsAreReportedAndLeftAlone) {
    fs::create_directory(m->SettingsFilePath);  // a folder where the file should be
    const SettingsOpening opened = ReadSettings(*m, answer(true));
    EXPECT_NE(opened.start, SettingsStart::Cancelled);
    const Status& problem = opened.problem;
    EXPECT_EQ(problem.kind(), ErrorKind::kUnreadable);
    EXPECT_FALSE(problem.message().empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(fs::is_directory(m->SettingsFilePath));
    EXPECT_EQ(EntryCount(dir.path() / "work"), 0);
    EXPECT_EQ(m->settings.Cow.BW, 600);
    EXPECT_EQ(m->settings.FoodFile, "MvlFood.mvf");
}

// The settings folder itself is not created: a path under a missing folder gives kNotWritable with
// that path in the message, though the start is still FirstRun.
TEST_F(FirstRun, FailuresOfTheFirstRunAreReported) {
    m->SettingsFilePath = (dir.path() / "gone" / "mavrel.ini").string();
    const SettingsOpening opened = ReadSettings(*m, answer(true));
    EXPECT_EQ(opened.start, SettingsStart::FirstRun);
    const Status& problem = opened.problem;
    EXPECT_EQ(problem.kind(), ErrorKind::kNotWritable);
    EXPECT_NE(problem.message().find(m->SettingsFilePath), std::string::npos) << problem.message();
}

// WriteSettings returns false for a name with a CR, an LF or characters CP932 lacks, and leaves
// the file as it was, here the first-run bytes written just before.
TEST_F(FirstRun, WriteSettingsRefusesWhatTheFileCannotHold) {
    ApplyFirstRunValues(m->settings);
    ASSERT_TRUE(WriteSettings(*m));
    for (const char* name : {"a\rb", "x\ny", "한국"}) {
        SCOPED_TRACE(name);
        m->settings.UserName = name;
        EXPECT_FALSE(WriteSettings(*m));
        EXPECT_EQ(Slurp(m->SettingsFilePath), kFirstRunFile);
    }
}

// ---------------------------------------------------------------- least-cost section

RationLimits SomeLimits() {
    // Mixes both ends set, one end only, an explicit empty range and ratios with either end
    // missing, with defaults off and a feed cap, so each form of limit line gets written.
    RationLimits l;
    l.defaults = false;
    l.nutrients[nTDN] = LimitRange{100.0, 110.5};
    l.nutrients[nCP] = LimitRange{100.0, std::nullopt};
    l.nutrients[nME] = LimitRange{};
    l.ratios[kRatioNR] = {4.0, 6.0};
    l.ratios[kRatioDMBW] = {std::nullopt, 3.6};
    l.maxFeeds = 6;
    return l;
}

// The limits of the least-cost window follow every key the file always had,
// in a section of their own; the part before stays byte for byte the same.
TEST(SettingsLeastCost, SectionFollowsTheKeysOfOld) {
    // The limits follow all first-run keys, with an empty value for a missing end; the line order
    // is the formatter's own (CP before TDN although TDN was set first), and ME, set to an empty
    // range, still gets its two lines.
    Settings s = Odd();
    ApplyFirstRunValues(s);
    s.LeastCost = SomeLimits();
    EXPECT_EQ(FormatSettings(s), kFirstRunFile +
                                     "\r\n[Least cost]\r\n"
                                     "LcDefaults=0\r\n"
                                     "LcCPMin=100\r\nLcCPMax=\r\n"
                                     "LcTDNMin=100\r\nLcTDNMax=110.5\r\n"
                                     "LcMEMin=\r\nLcMEMax=\r\n"
                                     "LcNRMin=4\r\nLcNRMax=6\r\n"
                                     "LcDM_BWMin=\r\nLcDM_BWMax=3.6\r\n"
                                     "LcMaxFeeds=6\r\n");
    Settings back;
    back = ParseSettings(FormatSettings(s), back);
    ExpectSameSettings(back, s);
    EXPECT_EQ(back.LeastCost, s.LeastCost);
}

// A file of an older version has no section: the window starts from the
// initial limits (the defaults), and the other keys read as they always did.
TEST(SettingsLeastCost, OlderFilesReadTheInitialLimits) {
    // A file without the section leaves the limits at a default RationLimits, and formatting those
    // gives no section, so an older file writes back unchanged.
    Settings fresh;
    fresh = ParseSettings(kFirstRunFile, fresh);
    EXPECT_EQ(fresh.LeastCost, RationLimits{});
    EXPECT_EQ(fresh.Cow.BW, 600);
    EXPECT_EQ(FormatSettings(fresh), kFirstRunFile);
}

// Rules from the table: an empty value clears its end; a word keeps the held end; LcMaxFeeds takes
// only whole numbers and refuses 21, while an empty value clears the cap; LcDefaults=0 turns
// defaults off but "yes" leaves them on; keys match only by exact case and full name. Scales are
// checked per limit: TDN takes 1000 yet drops 1000.5 and 1e101, and NR drops 100.5 and -1.
TEST(SettingsLeastCost, KeyLines) {
    struct Case {
        const char* lines;
        LimitSetting tdn;
        LimitSetting nr;
        std::optional<int> maxFeeds;
        bool defaults;
    };
    // Before: TDN 100 to 110, NR from 4, at most 6 feeds, defaults on.
    const Case cases[] = {
        {"LcTDNMin=95\r\n", LimitRange{95.0, 110.0}, {4.0, {}}, 6, true},
        {"LcTDNMax=\r\n", LimitRange{100.0, {}}, {4.0, {}}, 6, true},
        {"LcTDNMin=abc\r\nLcNRMax=x\r\n", LimitRange{100.0, 110.0}, {4.0, {}}, 6, true},
        {"LcNRMin=\r\nLcNRMax=7.5\r\n", LimitRange{100.0, 110.0}, {{}, 7.5}, 6, true},
        {"LcMaxFeeds=\r\nLcDefaults=0\r\n", LimitRange{100.0, 110.0}, {4.0, {}}, std::nullopt, false},
        {"LcMaxFeeds=2.5\r\nLcDefaults=yes\r\n", LimitRange{100.0, 110.0}, {4.0, {}}, 6, true},
        {"LcMaxFeeds=21\r\n", LimitRange{100.0, 110.0}, {4.0, {}}, 6, true},
        {"lctdnmin=1\r\nLcTDN=1\r\nLcTDNMin =1\r\n", LimitRange{100.0, 110.0}, {4.0, {}}, 6, true},
        // Values outside the limit's scale are dropped like words.
        {"LcTDNMin=1e101\r\nLcTDNMax=1000.5\r\n", LimitRange{100.0, 110.0}, {4.0, {}}, 6, true},
        {"LcTDNMin=1000\r\nLcNRMin=100.5\r\nLcNRMax=-1\r\n", LimitRange{1000.0, 110.0}, {4.0, {}}, 6, true},
    };
    // Every case starts from the same held limits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Settings s;
        s.LeastCost.nutrients[nTDN] = LimitRange{100.0, 110.0};
        s.LeastCost.ratios[kRatioNR] = {4.0, {}};
        s.LeastCost.maxFeeds = 6;
        s = ParseSettings(c.lines, s);
        EXPECT_EQ(s.LeastCost.nutrients[nTDN], c.tdn);
        EXPECT_EQ(s.LeastCost.ratios[kRatioNR], c.nr);
        EXPECT_EQ(s.LeastCost.maxFeeds, c.maxFeeds);
        EXPECT_EQ(s.LeastCost.defaults, c.defaults);
    }
    // A line sets its end; the other follows the defaults.
    Settings s;
    // The stored limit keeps only what the file set, and nutrientLimit fills the other end from
    // the defaults: DM min 92 comes from the file, max 105 from the defaults.
    s = ParseSettings("[Least cost]\r\nLcDMMin=92\r\nLcNDF_BWMax=\r\n", s);
    EXPECT_EQ(s.LeastCost.nutrients[nDM].min, std::optional<double>(92.0));
    EXPECT_FALSE(s.LeastCost.nutrients[nDM].max);
    EXPECT_EQ(nutrientLimit(s.LeastCost, nDM), (LimitRange{92.0, 105.0}));
    EXPECT_EQ(ratioLimit(s.LeastCost, kRatioNDFBW), LimitRange{});  // removed on purpose

    // A value outside its scale is dropped, so that end keeps its default;
    // every ratio scale is its own.
    Settings big;
    // TDN min 1e101 is dropped, so the range is the default 100 with the file's 112, and CP min
    // 1e300 leaves the whole CP default. Ratio scales differ: CF/DM max 999 is kept, while DM/BW
    // max 10.5 and NDF/BW max 11 are dropped and leave their defaults.
    big = ParseSettings(
        "[Least cost]\r\nLcTDNMin=1e101\r\nLcTDNMax=112\r\nLcCPMin=1e300\r\n"
        "LcDM_BWMax=10.5\r\nLcCF_DMMax=999\r\nLcDM_BWMin=2\r\nLcNDF_BWMax=11\r\n",
        big);
    EXPECT_EQ(nutrientLimit(big.LeastCost, nTDN), (LimitRange{100.0, 112.0}));
    EXPECT_EQ(nutrientLimit(big.LeastCost, nCP), defaultNutrientLimit(nCP));
    EXPECT_EQ(ratioLimit(big.LeastCost, kRatioDMBW), (LimitRange{2.0, std::nullopt}));
    EXPECT_EQ(ratioLimit(big.LeastCost, kRatioCFDM), (LimitRange{std::nullopt, 999.0}));
    EXPECT_EQ(ratioLimit(big.LeastCost, kRatioNDFBW), defaultRatioLimit(kRatioNDFBW));
}

// ---------------------------------------------------------------- milk price

// The milk price of the sweep window comes after the least-cost section, in
// a section of its own, only once a price was entered; older files read as
// no price and write back unchanged.
TEST(SettingsMilkPrice, SectionAfterEverythingElse) {
    // The price section is written only while a price is held, and last; comparing with the text
    // formatted without the price shows it follows the least-cost section. An older file reads as
    // no price and formats to its own bytes.
    Settings s;
    ApplyFirstRunValues(s);
    s.MilkPrice = 105.5;
    EXPECT_EQ(FormatSettings(s), kFirstRunFile + "\r\n[Milk sweep]\r\nSwMilkPrice=105.5\r\n");
    s.LeastCost = SomeLimits();
    const std::string both = FormatSettings(s);
    Settings limitsOnly = s;
    limitsOnly.MilkPrice.reset();
    EXPECT_EQ(both, FormatSettings(limitsOnly) + "\r\n[Milk sweep]\r\nSwMilkPrice=105.5\r\n");
    Settings back;
    back = ParseSettings(both, back);
    ExpectSameSettings(back, s);
    EXPECT_EQ(back.MilkPrice, s.MilkPrice);
    EXPECT_EQ(back.LeastCost, s.LeastCost);

    Settings old;
    old = ParseSettings(kFirstRunFile, old);
    EXPECT_FALSE(old.MilkPrice);
    EXPECT_EQ(FormatSettings(old), kFirstRunFile);
}

// Zero is a price and an empty value clears it; negative, non-number, infinite and values above
// 10000 (10000.5, 1e308) keep the held 100, while 10000 itself is taken. The key matches only
// exactly and is read under any section header.
TEST(SettingsMilkPrice, KeyLines) {
    struct Case {
        const char* lines;
        std::optional<double> price;  // held before: 100
    };
    const Case cases[] = {
        {"SwMilkPrice=120\r\n", 120.0},
        {"SwMilkPrice=0\r\n", 0.0},
        {"SwMilkPrice=\r\n", std::nullopt},
        {"SwMilkPrice=-5\r\n", 100.0},
        {"SwMilkPrice=abc\r\n", 100.0},
        {"SwMilkPrice=1e999\r\n", 100.0},
        {"SwMilkPrice=1e308\r\n", 100.0},
        {"SwMilkPrice=10000.5\r\n", 100.0},
        {"SwMilkPrice=10000\r\n", 10000.0},
        {"swmilkprice=1\r\nSwMilkPrice =1\r\nMilkPrice=1\r\n", 100.0},
        {"[Cow states]\r\nSwMilkPrice=98\r\nMilk=25\r\n", 98.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Settings s;
        s.MilkPrice = 100.0;
        s = ParseSettings(c.lines, s);
        EXPECT_EQ(s.MilkPrice, c.price);
    }
    // The price key does not disturb the cow's milk yield, nor the reverse.
    Settings s;
    s = ParseSettings("Milk=25\r\nSwMilkPrice=98\r\n", s);
    EXPECT_EQ(s.Cow.Milk, 25);
    EXPECT_EQ(s.MilkPrice, 98.0);
}

// ---------------------------------------------------------------- tool window places

// The places of the least-cost, loading-sheet and milk-sweep windows follow
// every other section, only once one of them was placed; older files read as
// never placed and write back unchanged.
TEST(SettingsToolWindows, PlacesInASectionOfTheirOwn) {
    // The section comes after the milk price; a fractional top and a negative left are written as
    // they are.
    Settings s;
    ApplyFirstRunValues(s);
    s.MilkPrice = 105.5;
    s.LeastCostPlace = {12000, 0};  // placed: only 0, 0 is never placed
    s.MixerPlace = {9630, 1005};
    s.MilkSweepPlace = {-1500, 22.5f};
    const std::string text = FormatSettings(s);
    EXPECT_EQ(text, kFirstRunFile +
                        "\r\n[Milk sweep]\r\nSwMilkPrice=105.5\r\n"
                        "\r\n[Tool windows]\r\nLeastCostLeft=12000\r\nLeastCostTop=0\r\n"
                        "MixerLeft=9630\r\nMixerTop=1005\r\n"
                        "MilkSweepLeft=-1500\r\nMilkSweepTop=22.5\r\n");
    Settings back;
    back = ParseSettings(text, back);
    ExpectSameSettings(back, s);

    Settings old;
    old = ParseSettings(kFirstRunFile, old);
    // An older file leaves the places at zero, which counts as never placed, so it writes back
    // without the section.
    EXPECT_EQ(old.MixerPlace.left, 0);
    EXPECT_EQ(FormatSettings(old), kFirstRunFile);

    // A value that is no finite number keeps the place held; other keys are
    // not the section's.
    Settings kept;
    kept.LeastCostPlace = {300, 450};
    // abc and the infinite 1e999 keep the held place, LeastCostRight is no key of the section, and
    // Milk is read as usual.
    kept = ParseSettings("LeastCostLeft=abc\r\nLeastCostTop=1e999\r\nLeastCostRight=5\r\nMilk=25\r\n", kept);
    EXPECT_EQ(kept.LeastCostPlace.left, 300);
    EXPECT_EQ(kept.LeastCostPlace.top, 450);
    EXPECT_EQ(kept.Cow.Milk, 25);
}

}  // namespace
}  // namespace mavrel
