// Start-up and quit decisions: settings folder, the feed list's tie to the
// active feed file, and the quit sequence over its flags and option.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "shell/feedfile.h"
#include "shell/lifecycle.h"

namespace fs = std::filesystem;
using namespace mavrel;

namespace {

// Reads the whole file in binary mode, so line endings compare byte for byte. A file that cannot
// be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so the same path can be rewritten between loop passes without old bytes left at
// the end.
void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Counts only slots 1 to kFeedCount, because the feed tables are indexed from 1.
int UsedFeeds(const Model& m) {
    int n = 0;
    for (int i = 1; i <= kFeedCount; ++i) n += m.feeds[i].used() ? 1 : 0;
    return n;
}

// Zeroes every value before setting dry matter, CP and price, so a reused slot keeps nothing from
// an earlier feed.
void PutFeed(Model& m, int slot, const std::string& name, double dm) {
    FeedRecord& r = m.feeds[slot];
    r.Name = name;
    r.Values.fill(0);
    r.Values[kDM] = dm;
    r.Values[kCP] = 10.5;
    r.Values[kPrice] = 45;
}

// Each test gets its own empty temporary folder. Its name joins the run's random seed and the test
// name, so tests and separate runs do not share files. Any folder a crashed run left behind is
// removed before creating it.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mavrel-lifecycle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A feed file of n feeds at path, bytes returned.
    std::string WriteFeeds(const fs::path& path, int n) {
        Model src;
        // Feeds are numbered from 1 and get dry matter 80 plus their number, so n = 3 gives 81, 82
        // and 83.
        for (int i = 1; i <= n; ++i) PutFeed(src, i, "飼料" + std::to_string(i), 80 + i);
        // The returned bytes let the quit tests check that a file was left exactly as written.
        std::string bytes = FormatFeedFile(src.feeds);
        Spit(path, bytes);
        return bytes;
    }

    fs::path dir;
};

}  // namespace

// ---------------------------------------------------------------- settings folder

TEST_F(Folder, SettingsGoToTheProgramFolderOnlyWhenItCanBeWritten) {
    // A plain file stands where a folder is expected, for the cases below.
    Spit(dir / "plainfile", "x");
    Spit(dir / "mavrel.ini", "");  // a portable copy: its settings are there
    struct Case {
        std::string programDir;
        bool expectProgramDir;
    };
    const std::vector<Case> cases = {
        {dir.string(), true},
        {(dir / "missing").string(), false},
        {(dir / "plainfile").string(), false},            // a file, not a folder
        {(dir / "plainfile" / "below").string(), false},  // cannot exist at all
        {"", false},
    };
    const std::string config = (dir / "config").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programDir);
        // The answer is either the program folder unchanged or the configuration folder, never
        // another path.
        EXPECT_EQ(ChooseSettingsFolder(c.programDir, config), c.expectProgramDir ? c.programDir : config);
    }
    // The probe leaves nothing behind.
    int entries = 0;
    // Any entry besides the two fixtures counts, so this also fails if choosing created the
    // configuration folder or left a probe file.
    for (auto& e : fs::directory_iterator(dir))
        entries += e.path().filename() == "plainfile" || e.path().filename() == "mavrel.ini" ? 0 : 1;
    EXPECT_EQ(entries, 0);
}

TEST_F(Folder, AWritableProgramFolderWithoutMavrelIniIsNeverTheSettingsFolder) {
    // As root every folder can be written: an installed program must still
    // keep its settings in the user's configuration folder.
    const fs::path bin = dir / "usr" / "bin";
    // The folder exists and is writable, but it holds no mavrel.ini.
    fs::create_directories(bin);
    const std::string config = (dir / "home" / ".config" / "MAVREL").string();
    EXPECT_EQ(ChooseSettingsFolder(bin.string(), config), config);
    // The writability probe, if any, must leave the program folder empty.
    EXPECT_TRUE(fs::is_empty(bin));
    // Only a file named mavrel.ini marks a portable copy, so a folder of that name changes
    // nothing.
    fs::create_directory(bin / "mavrel.ini");  // a folder of that name is no settings file
    EXPECT_EQ(ChooseSettingsFolder(bin.string(), config), config);
}

TEST_F(Folder, StartFoldersPutDataUnderDocumentsAndSearchHelpBesideTheProgramFirst) {
    const std::string bin = (dir / "prefix" / "bin").string();
    const std::string config = (dir / "config" / "MAVREL").string();
    const std::string docs = (dir / "Documents").string();
    // The prefix's share folder among the desktop's data folders is searched once.
    const std::string share = (dir / "prefix" / "share").string();
    // The data folders include an empty entry, which must be skipped, and the prefix's own share
    // folder in second place.
    const StartFolders f = ResolveStartFolders(bin, config, docs, {"/usr/local/share", share, "", "/usr/share"});
    // The program folder holds no mavrel.ini, so settings go to the configuration folder.
    EXPECT_EQ(f.settingsFolder, config);
    EXPECT_EQ(f.dataFolder, (dir / "Documents" / "MAVREL").string());
    // The expected order is the program folder first, then the share folder beside it, moved ahead
    // of its place in the list. The rest follow in list order, with the empty entry and the repeat
    // dropped.
    const std::vector<std::string> help = {
        bin,
        (dir / "prefix" / "share" / "mavrel" / "help").string(),
        "/usr/local/share/mavrel/help",
        "/usr/share/mavrel/help",
    };
    EXPECT_EQ(f.helpFolders, help);

    // No documents folder known: a first run's files stay in the current folder.
    EXPECT_EQ(ResolveStartFolders(bin, config, "", {}).dataFolder, "");
}

TEST_F(Folder, HelpIsTheFirstDocumentFoundAlongTheFolders) {
    const fs::path bin = dir / "bin";
    const fs::path share = dir / "share" / "mavrel" / "help";
    fs::create_directories(bin);
    fs::create_directories(share);
    // A folder named like the document must be passed over, so the copy in the share folder is
    // found.
    fs::create_directories(bin / "mvl.html");  // a folder, not a document
    Spit(share / "mavrel.html", "<html></html>");
    Spit(share / "mvl.html", "<html></html>");
    const std::vector<std::string> folders = {bin.string(), share.string()};
    struct Case {
        const char* name;
        bool besideProgram;  // put a copy beside the program first
        std::string expect;
    };
    const std::vector<Case> cases = {
        {"mavrel.html", false, (share / "mavrel.html").string()},
        {"mvl.html", false, (share / "mvl.html").string()},
        {"missing.html", false, ""},
        {"mavrel.html", true, (bin / "mavrel.html").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.besideProgram ? " beside" : ""));
        // This case writes a file beside the program, so it must stay last or it would change the
        // answers of the cases after it.
        if (c.besideProgram) Spit(bin / c.name, "<html>portable</html>");
        // A name found in no folder gives an empty string.
        EXPECT_EQ(FindHelpFile(folders, c.name), c.expect);
    }
}

// ---------------------------------------------------------------- feed list at start

TEST_F(Folder, StartWithMissingOrUnreadableFeedFileGivesEmptyListAndNamesTheFile) {
    // A folder given as the feed file path must be reported as unreadable, not as missing.
    fs::create_directories(dir / "afolder");
    const struct {
        fs::path path;
        ErrorKind kind;
    } bad[] = {{dir / "missing.mvf", ErrorKind::kFileMissing}, {dir / "afolder", ErrorKind::kUnreadable}};
    for (const auto& [path, kind] : bad) {
        SCOPED_TRACE(path.string());
        Model m;
        PutFeed(m, 1, "残り物", 50);  // whatever was there must go
        // Marking the list modified checks that a failed start clears the flag as well as the
        // list.
        m.FeedTableModified = 1;
        m.ActiveFeedFile = path.string();
        FeedListKeeper keeper(m);
        const Status r = keeper.loadAtStart();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.kind(), kind);
        // The message must hold the full path, not only the file name.
        EXPECT_NE(r.message().find(path.string()), std::string::npos) << r.message();
        EXPECT_EQ(UsedFeeds(m), 0);
        EXPECT_EQ(m.FeedTableModified, 0);
        // After a failed start the list is not tied to the file. Automatic saving becomes allowed
        // only once the modified flag is set, so an empty list never overwrites or creates the
        // file.
        EXPECT_FALSE(keeper.fromActiveFile());
        EXPECT_FALSE(keeper.mayAutoSave());
        m.FeedTableModified = 1;  // the user adds a feed: that list may be saved
        EXPECT_TRUE(keeper.mayAutoSave());
    }
}

TEST_F(Folder, StartWithReadableFeedFileTiesTheListToIt) {
    WriteFeeds(dir / "f.mvf", 3);
    Model m;
    m.ActiveFeedFile = (dir / "f.mvf").string();
    FeedListKeeper keeper(m);
    ASSERT_TRUE(keeper.loadAtStart());
    EXPECT_EQ(UsedFeeds(m), 3);
    // A list read from its file may be saved even before any change.
    EXPECT_TRUE(keeper.mayAutoSave());
}

// ---------------------------------------------------------------- commands

TEST_F(Folder, ChangeToUnreadableFileKeepsActiveFileAndList) {
    WriteFeeds(dir / "good.mvf", 4);
    Model m;
    m.ActiveFeedFile = (dir / "good.mvf").string();
    FeedListKeeper keeper(m);
    ASSERT_TRUE(keeper.loadAtStart());
    // The flag is set so the failed change below can be checked to leave it alone.
    m.FeedTableModified = 1;

    // A failed change touches nothing: the active file, the four feeds and the modified flag all
    // stay.
    const Status r = keeper.change((dir / "nothere.mvf").string());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.kind(), ErrorKind::kFileMissing);
    EXPECT_NE(r.message().find("nothere.mvf"), std::string::npos);
    EXPECT_EQ(m.ActiveFeedFile, (dir / "good.mvf").string());
    EXPECT_EQ(UsedFeeds(m), 4);
    EXPECT_EQ(m.FeedTableModified, 1);

    WriteFeeds(dir / "other.mvf", 2);
    // A successful change replaces the list, clears the modified flag and ties the list to the new
    // file.
    ASSERT_TRUE(keeper.change((dir / "other.mvf").string()));
    EXPECT_EQ(m.ActiveFeedFile, (dir / "other.mvf").string());
    EXPECT_EQ(UsedFeeds(m), 2);
    EXPECT_EQ(m.FeedTableModified, 0);
    EXPECT_TRUE(keeper.fromActiveFile());
}

TEST_F(Folder, NewFileEmptiesAnExistingFileAndFailsCleanlyWhereItCannotBeCreated) {
    WriteFeeds(dir / "old.mvf", 3);
    WriteFeeds(dir / "target.mvf", 5);
    Model m;
    m.ActiveFeedFile = (dir / "old.mvf").string();
    FeedListKeeper keeper(m);
    ASSERT_TRUE(keeper.loadAtStart());

    // A path under folders that do not exist is refused as not writable, and the old file and its
    // three feeds stay active.
    const Status bad = keeper.createNew((dir / "no" / "such" / "x.mvf").string());
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.kind(), ErrorKind::kNotWritable);
    EXPECT_NE(bad.message().find("x.mvf"), std::string::npos);
    EXPECT_EQ(m.ActiveFeedFile, (dir / "old.mvf").string());
    EXPECT_EQ(UsedFeeds(m), 3);

    m.FeedTableModified = 1;
    // Creating a new file over an existing one with five feeds truncates it to zero bytes. It also
    // empties the list and clears the flag that was just set.
    ASSERT_TRUE(keeper.createNew((dir / "target.mvf").string()));
    EXPECT_EQ(fs::file_size(dir / "target.mvf"), 0u);
    EXPECT_EQ(m.ActiveFeedFile, (dir / "target.mvf").string());
    EXPECT_EQ(UsedFeeds(m), 0);
    EXPECT_EQ(m.FeedTableModified, 0);
    EXPECT_TRUE(keeper.mayAutoSave());
}

// ---------------------------------------------------------------- quit sequence

namespace {

// Records every question and warning the quit sequence raises, and answers each question as
// configured.
struct QuitRecorder {
    std::vector<ExitQuestion> asked;
    std::vector<std::string> warnings;
    // False answers every question as Cancel.
    bool answerOk = true;
    // When true, a FeedList question is answered by saving through ConfirmExit. Design questions
    // never save.
    bool saveInDialog = false;
    // Both pointers must be set before hooks() is used, since the question callback dereferences
    // them.
    Model* m = nullptr;
    FeedListKeeper* keeper = nullptr;

    // The callbacks capture this, so the recorder must outlive the RunQuitSequence call that uses
    // them.
    QuitHooks hooks() {
        return QuitHooks{
            [this](ExitQuestion q) {
                asked.push_back(q);
                if (!answerOk) return false;
                // The answer is ConfirmExit's ok(), so a save that fails inside the dialog counts
                // as not confirmed.
                return ConfirmExit(*m, *keeper, saveInDialog && q == ExitQuestion::FeedList).ok();
            },
            [this](const std::string& w) { warnings.push_back(w); },
        };
    }
};

}  // namespace

TEST_F(Folder, QuitSequenceOverFlagsOptionAndAnswer) {
    const fs::path file = dir / "feeds.mvf";
    // All 16 combinations of modified list, unsaved design, automatic save off, and OK or Cancel.
    for (int modified = 0; modified <= 1; ++modified)
        for (int design = 0; design <= 1; ++design)
            for (int noAutoSave = 0; noAutoSave <= 1; ++noAutoSave)
                for (int ok = 0; ok <= 1; ++ok) {
                    SCOPED_TRACE("modified " + std::to_string(modified) + " design " + std::to_string(design) +
                                 " FoodFileSave " + std::to_string(noAutoSave) + " ok " + std::to_string(ok));
                    // The file is rewritten each pass, because an automatic save in the previous
                    // pass changed it.
                    const std::string original = WriteFeeds(file, 3);
                    Model m;
                    m.ActiveFeedFile = file.string();
                    FeedListKeeper keeper(m);
                    ASSERT_TRUE(keeper.loadAtStart());
                    if (modified) {
                        PutFeed(m, 4, "追加", 90);
                        m.FeedTableModified = 1;
                    }
                    m.DesignUnsaved = static_cast<std::int16_t>(design);
                    // A non-zero FoodFileSave turns the automatic save of the feed list off.
                    m.settings.FoodFileSave = static_cast<std::int16_t>(noAutoSave);
                    // This snapshot of the list in memory is what an automatic save must write.
                    const std::string inMemory = FormatFeedFile(m.feeds);

                    QuitRecorder rec;
                    rec.m = &m;
                    rec.keeper = &keeper;
                    rec.answerOk = ok;
                    QuitOutcome out = RunQuitSequence(m, keeper, rec.hooks());

                    // The expected run is as follows. With FoodFileSave 0 the list is saved
                    // without asking. Otherwise a changed list raises the FeedList question. An
                    // unsaved design raises the Design question only when there is no feed
                    // question, so at most one question is asked. For example, modified 1, design
                    // 1 and FoodFileSave 1 ask FeedList once.
                    const bool autoSaved = noAutoSave == 0;
                    const bool feedQuestion = !autoSaved && modified;
                    const bool dialog = feedQuestion || design;
                    EXPECT_EQ(Slurp(file), autoSaved ? inMemory : original);
                    ASSERT_EQ(rec.asked.size(), dialog ? 1u : 0u);
                    if (dialog) {
                        EXPECT_EQ(rec.asked[0], feedQuestion ? ExitQuestion::FeedList : ExitQuestion::Design);
                    }
                    EXPECT_TRUE(rec.warnings.empty());
                    // Quitting ends when nothing was asked or the answer was OK.
                    const bool ends = !dialog || ok;
                    EXPECT_EQ(out, ends ? QuitOutcome::End : QuitOutcome::StayOpen);
                    if (!ends) {  // Cancel keeps what is unsaved
                        EXPECT_EQ(m.DesignUnsaved, design);
                        // An automatic save has already cleared the modified flag, so after Cancel
                        // the flag reads 0 there.
                        EXPECT_EQ(m.FeedTableModified, autoSaved ? 0 : modified);
                    }
                }
}

TEST_F(Folder, ExitDialogSaveChoiceWritesTheList) {
    const fs::path file = dir / "feeds.mvf";
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        const std::string original = WriteFeeds(file, 2);
        Model m;
        m.ActiveFeedFile = file.string();
        FeedListKeeper keeper(m);
        ASSERT_TRUE(keeper.loadAtStart());
        PutFeed(m, 3, "追加", 70);
        m.FeedTableModified = 1;
        m.DesignUnsaved = 1;
        // Automatic save is off and both the list and the design are unsaved, so the FeedList
        // question is asked and the answer is OK.
        m.settings.FoodFileSave = 1;
        QuitRecorder rec;
        rec.m = &m;
        rec.keeper = &keeper;
        rec.saveInDialog = save;
        EXPECT_EQ(RunQuitSequence(m, keeper, rec.hooks()), QuitOutcome::End);
        // Declining to save still ends and clears both flags, but leaves the file as it was.
        EXPECT_EQ(Slurp(file), save ? FormatFeedFile(m.feeds) : original);
        EXPECT_EQ(m.FeedTableModified, 0);
        EXPECT_EQ(m.DesignUnsaved, 0);
    }
}

TEST_F(Folder, AutomaticSaveNeverOverwritesAFileThatCouldNotBeRead) {
    // Bytes that are no feed list: a record cut short.
    const std::string garbage = "\"途中";
    const fs::path file = dir / "broken.mvf";
    for (int modified = 0; modified <= 1; ++modified) {
        SCOPED_TRACE(modified);
        Spit(file, garbage);
        Model m;
        m.ActiveFeedFile = file.string();
        FeedListKeeper keeper(m);
        // The cut-short record makes the start fail, so the list is not tied to the file.
        ASSERT_FALSE(keeper.loadAtStart());
        if (modified) {
            PutFeed(m, 1, "新しい飼料", 88);
            m.FeedTableModified = 1;
        }
        QuitRecorder rec;
        rec.m = &m;
        rec.keeper = &keeper;
        EXPECT_EQ(RunQuitSequence(m, keeper, rec.hooks()), QuitOutcome::End);
        // With the model's default settings nothing is asked, even for a changed list.
        EXPECT_TRUE(rec.asked.empty());
        // The unreadable file is overwritten only with a list the user changed. Otherwise its
        // bytes stay.
        EXPECT_EQ(Slurp(file), modified ? FormatFeedFile(m.feeds) : garbage);
    }
}

TEST_F(Folder, AutomaticSaveNeverCreatesAMissingFileFromAnEmptyList) {
    Model m;
    m.ActiveFeedFile = (dir / "gone.mvf").string();
    FeedListKeeper keeper(m);
    // The file is missing, so the start fails with an empty, unmodified list.
    ASSERT_FALSE(keeper.loadAtStart());
    QuitRecorder rec;
    rec.m = &m;
    rec.keeper = &keeper;
    EXPECT_EQ(RunQuitSequence(m, keeper, rec.hooks()), QuitOutcome::End);
    // Nothing was changed, so quitting must not create the file.
    EXPECT_FALSE(fs::exists(dir / "gone.mvf"));
}

TEST_F(Folder, FailedWriteOnQuitWarnsAndDoesNotEndAsIfSaved) {
    fs::create_directories(dir / "sub");
    const fs::path file = dir / "sub" / "feeds.mvf";
    for (int modified = 0; modified <= 1; ++modified)
        for (bool ok : {false, true}) {
            SCOPED_TRACE("modified " + std::to_string(modified) + " ok " + std::to_string(ok));
            // The folder is created again because the previous pass removed it.
            fs::create_directories(dir / "sub");
            WriteFeeds(file, 2);
            Model m;
            m.ActiveFeedFile = file.string();
            FeedListKeeper keeper(m);
            ASSERT_TRUE(keeper.loadAtStart());
            // Even an unmodified list is saved automatically on quit, so the failure shows up with
            // modified 0 too.
            m.FeedTableModified = static_cast<std::int16_t>(modified);
            fs::remove_all(dir / "sub");  // the folder is gone: the write must fail

            QuitRecorder rec;
            rec.m = &m;
            rec.keeper = &keeper;
            rec.answerOk = ok;
            rec.saveInDialog = true;  // OK with saving fails again: the dialog must not report success
            QuitOutcome out = RunQuitSequence(m, keeper, rec.hooks());
            // Exactly one warning names the file, and then the FeedList question follows whether
            // or not the list was changed.
            ASSERT_EQ(rec.warnings.size(), 1u);
            EXPECT_NE(rec.warnings[0].find(file.string()), std::string::npos);
            ASSERT_EQ(rec.asked.size(), 1u);
            EXPECT_EQ(rec.asked[0], ExitQuestion::FeedList);
            // Both answers stay open: Cancel by choice, and OK because its save fails again. The
            // flag and the absent file show nothing was taken as saved.
            EXPECT_EQ(out, QuitOutcome::StayOpen);
            EXPECT_EQ(m.FeedTableModified, modified);
            EXPECT_FALSE(fs::exists(file));
        }
}

TEST_F(Folder, FailedWriteOnQuitStillLetsTheUserQuitWithoutSaving) {
    fs::create_directories(dir / "sub");
    const fs::path file = dir / "sub" / "feeds.mvf";
    WriteFeeds(file, 2);
    Model m;
    m.ActiveFeedFile = file.string();
    FeedListKeeper keeper(m);
    ASSERT_TRUE(keeper.loadAtStart());
    fs::remove_all(dir / "sub");
    QuitRecorder rec;
    rec.m = &m;
    rec.keeper = &keeper;
    // Answering OK without saving ends the program despite the warning about the failed write.
    rec.saveInDialog = false;
    EXPECT_EQ(RunQuitSequence(m, keeper, rec.hooks()), QuitOutcome::End);
    EXPECT_EQ(rec.warnings.size(), 1u);
}
