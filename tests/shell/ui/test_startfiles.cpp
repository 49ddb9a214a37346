// `mavrel FILE`: the file handed over at start-up opened by its kind as the
// File menu would open it, and files that cannot be opened told in the File
// menu's words without anything being written to them.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <string>

#include "engine/calc.h"
#include "output/cliptable.h"
#include "output/ui/frmclip.h"
#include "platform/fileio.h"
#include "platform/numtext.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/startfiles.h"
#include "shell/ui/startup.h"
#include "shell/ui/toolwindows.h"
#include "tests/support/design.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ModalDriver;
using mavrel::test::ScriptedResponder;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
// This overload serves the std::string paths the fixture returns.
QString U(const std::string& s) { return QString::fromStdString(s); }

// A file that cannot be opened yields a null array, not an empty one. The missing-file case relies
// on this to tell absence from emptiness.
QByteArray Slurp(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The sample files are read from the directory named by MAVREL_TEST_DATA; tests work on copies of
// them.
std::string Data(const char* name) { return std::string(MAVREL_TEST_DATA) + "/" + name; }

// Feed slots run from 1 to kFeedCount inclusive, and only used ones are counted.
int UsedFeeds(const Model& m) {
    int n = 0;
    for (int i = 1; i <= kFeedCount; ++i) n += m.feeds[i].used() ? 1 : 0;
    return n;
}

// The fixture starts the program on start.mvf, which holds one feed, and on an empty start.mvp. A
// later count of 1 therefore shows that the start feed file is still loaded.
class StartFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        m = std::make_unique<Model>();
        Settings s;
        ApplyFirstRunValues(s);
        s.FoodFile = path("start.mvf");
        s.SekkeiFile = path("start.mvp");
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
        Model one;
        one.feeds[1].Name = "乾草";
        one.feeds[1].Values.fill(1);
        ASSERT_TRUE(SaveFile(s.FoodFile, FormatFeedFile(one.feeds)));
        ASSERT_TRUE(CreateEmptyDesignFile(s.SekkeiFile).ok());
        ScriptedResponder quiet;
        main = StartUp(*m, dir.path(), dir.path());
        ASSERT_TRUE(main);
        ASSERT_EQ(UsedFeeds(*m), 1);
    }
    void TearDown() override {
        // A test may already have quit, which hasEnded() reports. Otherwise the unsaved flags are
        // cleared and the feed-list save setting is set before quitting.
        if (main && !main->hasEnded()) {
            m->FeedTableModified = 0;
            m->DesignUnsaved = 0;
            m->settings.FoodFileSave = 1;
            ScriptedResponder quiet(false);
            main->quit();
        }
        main.reset();
    }

    std::string path(const char* name) const { return dir.filePath(U(name)).toStdString(); }
    // The copy keeps the sample unchanged. If reading fails, the EXPECT reports it and an empty
    // file is written in its place.
    std::string copy(const std::string& from, const char* name) {
        const Result<std::string> bytes = ReadWholeFile(from);
        EXPECT_TRUE(bytes) << bytes.message();
        EXPECT_TRUE(SaveFile(path(name), bytes ? *bytes : std::string()));
        return path(name);
    }
    std::string put(const char* name, const std::string& bytes) {
        EXPECT_TRUE(SaveFile(path(name), bytes));
        return path(name);
    }
    // A clip whose slot 2 holds design 1 of the sample file.
    std::string clipFile(const char* name, ClipTable& clip) {
        Model src;
        src.ActiveDesignFile = Data("sample.mvp");
        EXPECT_TRUE(testutil::ApplyStoredDesign(src, 1));
        Recalculate(src);
        clip.store(2, src);
        EXPECT_TRUE(WriteClipFile(path(name), clip).ok());
        return path(name);
    }

    QTemporaryDir dir;
    std::unique_ptr<Model> m;
    std::unique_ptr<FrmMain> main;
};

}  // namespace

// Opening a design file makes it active and opens the design book. The book is rejected here, and
// the file's bytes are compared before and after to show nothing was written.
TEST_F(StartFiles, ADesignFileBecomesTheActiveOneAndTheBookShowsItsDesigns) {
    const std::string book = copy(Data("sample.mvp"), "book.mvp");
    const QByteArray before = Slurp(U(book));
    const Result<DesignTitles> titles = ListDesignTitles(book);
    ASSERT_TRUE(titles) << titles.message();
    // A blank first title would make the comparison of the list entry below say nothing.
    ASSERT_FALSE(TrimTrailingBlanks((*titles)[0]).empty());

    ModalDriver driver;
    QString caption, first;
    driver.then([&](QDialog& d) {
        auto& sekkei = dynamic_cast<FrmSekkei&>(d);
        caption = sekkei.windowTitle();
        first = sekkei.LstSekkei()->item(0)->text();
        sekkei.reject();
    });
    ScriptedResponder r;
    OpenStartFiles(*main, *m, {book});
    // Exactly one modal dialog, the book, appeared.
    EXPECT_EQ(driver.seen(), 1);
    EXPECT_EQ(m->ActiveDesignFile, book);
    EXPECT_EQ(caption, U("給与設計書  - ") + U(book));
    EXPECT_EQ(first, DesignListEntry(1, (*titles)[0]));
    EXPECT_EQ(Slurp(U(book)), before);
}

// Cases: with no unsaved changes the file opens without a question; with unsaved changes, No keeps
// the old file and its flag, and Yes opens the new file and clears the flag.
TEST_F(StartFiles, AFeedFileBecomesTheActiveOneAskingFirstAboutUnsavedFeedChanges) {
    const std::string feeds = copy(Data("sample.mvf"), "feeds.mvf");
    Model sample;
    sample.ActiveFeedFile = Data("sample.mvf");
    ASSERT_TRUE(ReadFeedList(sample));
    const int sampleFeeds = UsedFeeds(sample);
    ASSERT_GT(sampleFeeds, 1);

    struct Case {
        bool unsaved;
        Answer answer;  // to the question, when asked
        bool opened;
    };
    for (const Case& c :
         {Case{false, Answer::Yes, true}, Case{true, Answer::No, false}, Case{true, Answer::Yes, true}}) {
        SCOPED_TRACE(std::string(c.unsaved ? "unsaved, " : "saved, ") + (c.answer == Answer::Yes ? "Yes" : "No"));
        // Each round starts from start.mvf again, so no round depends on the one before.
        ASSERT_TRUE(main->feedList().change(path("start.mvf")));
        m->FeedTableModified = c.unsaved ? 1 : 0;
        ScriptedResponder r;
        if (c.unsaved) r.expectMessage(U("飼料成分の変更を記憶してません"), c.answer);
        OpenStartFiles(*main, *m, {feeds});
        EXPECT_EQ(r.shown().size(), c.unsaved ? 1u : 0u);
        EXPECT_EQ(m->ActiveFeedFile, c.opened ? feeds : path("start.mvf"));
        EXPECT_EQ(UsedFeeds(*m), c.opened ? sampleFeeds : 1);
        // Opening the new file clears the flag, and refusing leaves the 1 set above.
        EXPECT_EQ(m->FeedTableModified, c.opened ? 0 : 1);
    }
}

TEST_F(StartFiles, AClipFileIsLoadedIntoTheClipWindowWhichIsShown) {
    ClipTable written;
    const std::string file = clipFile("compare.mvc", written);
    const QByteArray before = Slurp(U(file));
    ScriptedResponder r;
    OpenStartFiles(*main, *m, {file});
    FrmClip* clip = ClipWindow(*main);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->isVisible());
    EXPECT_TRUE(main->action("MnuClip")->isChecked());
    // The clip window's caption is derived from the opened file by ClipCaption.
    EXPECT_EQ(clip->windowTitle(), U(ClipCaption(file)));
    // The slot stored before saving, as the window shows it.
    for (int row = 0; row < kClipRows; ++row)
        EXPECT_EQ(clip->table().upperText(row, 2), written.upperText(row, 2)) << row;
    // A non-empty row in slot 2 keeps the loop above from passing by comparing two empty tables.
    EXPECT_FALSE(clip->table().upperText(1, 2).empty());
    EXPECT_EQ(Slurp(U(file)), before);
}

// Cases: a missing feed file, a feed line with a non-numeric value, a design file of 100 bytes of
// junk, a clip file cut in half, and a file of an unknown kind. Each case gives its expected
// message title and a piece of its text.
TEST_F(StartFiles, MissingDamagedOrUnknownFilesAreToldAndLeftUntouched) {
    ClipTable unused;
    const std::string goodClip = clipFile("good.mvc", unused);
    const Result<std::string> read = ReadWholeFile(goodClip);
    ASSERT_TRUE(read) << read.message();
    // The reference points into read, which lives until the end of the test.
    const std::string& cutClip = *read;
    struct Case {
        std::string file;
        const char* title;
        const char* text;
    };
    const std::vector<Case> cases = {
        {path("missing.mvf"), "注意", "飼料成分ファイル「"},
        {put("bad.mvf", "\"乾草\",88,x\r\n"), "注意", "飼料成分ファイル「"},
        {put("bad.mvp", std::string(100, 'x')), "Mvs Win", "ファイルエラーです。"},
        {put("bad.mvc", cutClip.substr(0, cutClip.size() / 2)), "File Error", "ファイル読込エラー"},
        {put("notes.txt", "hello\r\n"), "注意", "いずれでもありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray before = Slurp(U(c.file));
        {
            ScriptedResponder r;
            r.expectMessage(U(c.text), Answer::Ok);
            OpenStartFiles(*main, *m, {c.file});
            // Exactly one message per file, and it must name the file.
            ASSERT_EQ(r.shown().size(), 1u);
            EXPECT_EQ(r.shown()[0].title, U(c.title));
            EXPECT_TRUE(r.shown()[0].text.contains(U(c.file))) << r.shown()[0].text.toStdString();
        }
        EXPECT_EQ(m->ActiveFeedFile, path("start.mvf"));
        EXPECT_EQ(m->ActiveDesignFile, path("start.mvp"));
        EXPECT_EQ(ClipWindow(*main), nullptr);
        EXPECT_EQ(UsedFeeds(*m), 1);
        EXPECT_EQ(Slurp(U(c.file)), before);
        // For the missing file before is null, so it must still be absent: opening created
        // nothing.
        EXPECT_EQ(QFile::exists(U(c.file)), !before.isNull());
    }
    // Quitting saves the feed list into its own file only.
    ScriptedResponder quiet;
    // Quitting writes the feed list to start.mvf. Afterwards the missing file is still absent and
    // every other case file still exists.
    EXPECT_TRUE(main->quit());
    for (const Case& c : cases) EXPECT_EQ(QFile::exists(U(c.file)), c.file != path("missing.mvf")) << c.file;
}

// Only the first file is opened. The others are listed in a single message, and none of them is
// created.
TEST_F(StartFiles, FurtherFilesAreNamedInOneMessageAndTheFirstIsOpened) {
    const std::string feeds = copy(Data("sample.mvf"), "feeds.mvf");
    ScriptedResponder r;
    r.expectMessage(U("開けるファイルは一つだけです"), Answer::Ok);
    OpenStartFiles(*main, *m, {feeds, path("second.mvp"), path("third.mvc")});
    ASSERT_EQ(r.shown().size(), 1u);
    EXPECT_TRUE(r.shown()[0].text.contains(U(path("second.mvp"))));
    EXPECT_TRUE(r.shown()[0].text.contains(U(path("third.mvc"))));
    EXPECT_EQ(m->ActiveFeedFile, feeds);
    EXPECT_FALSE(QFile::exists(U(path("second.mvp"))));
}
