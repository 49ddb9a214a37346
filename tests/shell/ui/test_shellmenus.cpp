// The design and settings commands of the main window's menus: what they
// open, what they change, and the main window brought up to date after the
// design book.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "engine/ui/cowstrip.h"
#include "feeds/ui/rationgrids.h"
#include "output/ui/frmclip.h"
#include "platform/fileio.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/grid.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmini.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/startup.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ModalDriver;
using mavrel::test::ScriptedResponder;

namespace {

// The literals in this file are UTF-8 bytes, so fromUtf8 keeps the Japanese captions intact when
// they are compared with QStrings.
QString U(const char* s) { return QString::fromUtf8(s); }

// The fixture writes settings, a one-feed table and an empty design file into a temporary
// directory. It adds a second design file holding design 4, then starts the program from that
// directory.
class ShellMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings s;
        // Defaults fill every setting, and only the two file paths are pointed into the temporary
        // directory.
        ApplyFirstRunValues(s);
        s.FoodFile = path("feeds.mvf").toStdString();
        s.SekkeiFile = path("designs.mvp").toStdString();
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
        FeedTable t;
        t[1].Name = "乾草";
        t[1].Values[kDM] = 85;
        t[1].Values[kTDN] = 50;
        ASSERT_TRUE(SaveFile(path("feeds.mvf").toStdString(), FormatFeedFile(t)));
        ASSERT_TRUE(CreateEmptyDesignFile(path("designs.mvp").toStdString()).ok());

        // Another design file holding design 4.
        Model src;
        // WriteDesign stores into the model's active design file, so that file is named and
        // created before design 4 is written.
        src.ActiveDesignFile = path("other.mvp").toStdString();
        src.cow.BW = 655;
        src.cow.San = 2;
        src.cow.Milk = 25;
        src.cow.Fat = 3.9;
        src.cow.DairyStage = kMidLateLactation;
        src.cow.Nin = kNoPregnancy;
        src.ration[2].Name = "配合飼料";
        src.ration[2].Values[kDM] = 88;
        src.ration[2].Values[kTDN] = 75;
        src.ration[2].Amount = 8;
        src.ration[2].PackSize = 1;
        src.ration[2].PackPrice = 60;
        ASSERT_TRUE(CreateEmptyDesignFile(src.ActiveDesignFile).ok());
        ASSERT_TRUE(WriteDesign(src, 4, "四番").ok());

        main = StartUp(m, dir.path(), dir.path());
        ASSERT_TRUE(main);
    }
    // Resetting here destroys the window while the model and the directory are still alive.
    void TearDown() override { main.reset(); }

    QString path(const char* name) const { return dir.filePath(U(name)); }

    QTemporaryDir dir;
    Model m;
    std::unique_ptr<FrmMain> main;
};

}  // namespace

TEST_F(ShellMenus, ChangeThenReadInTheBookBringsTheMainWindowUpToDate) {
    ScriptedResponder responder;
    responder.expectOpen(U("設計ファイル読込"), path("other.mvp"));
    main->action("MnuChangeSekkeiFile")->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    // These checks cover the open request the command builds: it starts at the design file named
    // in the settings.
    EXPECT_EQ(responder.shown()[0].spec.flags, 0x1806u);
    EXPECT_EQ(responder.shown()[0].spec.fileName, path("designs.mvp"));
    EXPECT_EQ(responder.shown()[0].spec.defaultExt, "MVP");
    EXPECT_EQ(m.ActiveDesignFile, path("other.mvp").toStdString());
    // Changing the file affects only this session's active design file, not the saved setting.
    EXPECT_EQ(m.settings.SekkeiFile, path("designs.mvp").toStdString());  // the setting stays
    EXPECT_EQ(main->windowTitle(), U("乳牛飼料計算"));

    ModalDriver actions;
    QString bookCaption;
    // The driver acts on the next modal dialog, here the design book: it asks for design 4 and
    // reads it.
    actions.then([&](QDialog& d) {
        auto& book = dynamic_cast<FrmSekkei&>(d);
        bookCaption = book.windowTitle();
        book.TxtNumber()->setText("4");
        book.CmdRead()->click();
    });
    main->action("MnuSekkei")->trigger();
    EXPECT_EQ(bookCaption, U("給与設計書  - ") + path("other.mvp"));
    // The title gains the design number padded to two places and the design's name.
    EXPECT_EQ(main->windowTitle(), U("乳牛飼料計算     ( 4) 四番"));
    EXPECT_EQ(main->cowStrip()->TxtBW()->text(), "655");
    EXPECT_EQ(main->cowStrip()->TxtMilk()->text(), "25");
    EXPECT_TRUE(main->rationGrids()->grdKyuyo(1)->TextMatrix(1, 1).contains(U("配合飼料")));
    // Recalculated and shown: 8 kg of a feed with 88 % DM supplies 7.04 kg DM.
    EXPECT_NEAR(m.balance.at(nDM, kSupply), 7.04, 1e-4);
}

TEST_F(ShellMenus, NewDesignFileIsCreatedEmptyAndBecomesActive) {
    ScriptedResponder responder;
    // A cancelled save dialog (no path) leaves the active file unchanged.
    responder.expectSave(U("新規設計ファイル作成"), std::nullopt);
    main->action("MnuNewSekkeiFile")->trigger();
    EXPECT_EQ(m.ActiveDesignFile, path("designs.mvp").toStdString());

    responder.expectSave(U("新規設計ファイル作成"), path("new.mvp"));
    main->action("MnuNewSekkeiFile")->trigger();
    ASSERT_EQ(responder.shown().size(), 2u);
    const FileDialogSpec& spec = responder.shown()[1].spec;
    EXPECT_EQ(spec.flags, 0x806u);
    EXPECT_EQ(spec.fileName, U("新規.MVP"));
    EXPECT_EQ(spec.filter, U("設計ファイル(MVP)|*.mvp|全てのファイル|*.*|"));
    // The new file must already have exactly this size while it holds no design.
    EXPECT_EQ(QFileInfo(path("new.mvp")).size(), 567000);
    EXPECT_EQ(m.ActiveDesignFile, path("new.mvp").toStdString());
    EXPECT_EQ(main->windowTitle(), U("乳牛飼料計算"));

    // A file that cannot be created (a folder stands there) ends the command
    // without a word and keeps the old file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.mvp"));
    responder.expectSave(U("新規設計ファイル作成"), path("taken.mvp"));
    // The existing-name question has to be shown and answered Yes. pending() being 0 afterwards
    // proves it was, and the creation then fails on the folder.
    responder.expectMessage(U("既に存在します"), Answer::Yes);
    main->action("MnuNewSekkeiFile")->trigger();
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(m.ActiveDesignFile, path("new.mvp").toStdString());
}

TEST_F(ShellMenus, SettingsOkChangesTheNameAndFilesButNotTheCowShown) {
    ScriptedResponder responder;
    ModalDriver actions;
    actions.then([&](QDialog& d) {
        auto& ini = dynamic_cast<FrmIni&>(d);
        ini.TxtUserName()->setText(U("検査員"));
        ini.TxtBw()->setText("700");
        ini.TxtSekkei()->setText(path("other.mvp"));
        ini.CmdOk()->click();
    });
    // The value is captured first, so the test does not depend on what start-up put in the strip.
    const QString bwShown = main->cowStrip()->TxtBW()->text();
    main->action("MnuIni")->trigger();
    EXPECT_EQ(m.DesignerName, "検査員");
    EXPECT_EQ(m.settings.Cow.BW, 700);
    EXPECT_EQ(m.ActiveDesignFile, path("other.mvp").toStdString());
    // OK stores a new default cow weight in the settings, but neither the strip nor the model's
    // current cow takes it.
    EXPECT_EQ(main->cowStrip()->TxtBW()->text(), bwShown);
    EXPECT_NE(m.cow.BW, 700);
}

TEST_F(ShellMenus, ShownClipWindowFollowsTheClipOptionAfterOk) {
    ScriptedResponder responder;
    QAction* clipItem = main->action("MnuClip");
    // When the entry starts disabled, a factory for the clip window is registered here, so
    // triggering the entry can open one.
    if (!clipItem->isEnabled())
        main->registerToolWindow(
            "MnuClip", [this] { return new FrmClip(main->document(), main.get()); }, true);
    clipItem->trigger();
    auto* clip = qobject_cast<FrmClip*>(main->toolWindow("MnuClip"));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clipItem->isChecked());
    struct Case {
        bool shown;
        bool option;
        bool box;  // the clip's check box afterwards
    };
    // Each case gives whether the window is shown, the option set in the settings, and the check
    // box expected afterwards. The box follows the option only while the window is shown.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    // Clearing the box first means the first case proves that OK set it, and the last proves a
    // hidden window leaves it clear.
    clip->clipCheck()->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << " option " << c.option);
        // The entry is checkable and toggles the window, so it is triggered only when the window's
        // state differs from the case.
        if (clipItem->isChecked() != c.shown) clipItem->trigger();
        ModalDriver actions;
        actions.then([&](QDialog& d) {
            auto& ini = dynamic_cast<FrmIni&>(d);
            ini.chkClip()->setChecked(c.option);
            ini.CmdOk()->click();
        });
        main->action("MnuIni")->trigger();
        // The option is stored as 1 or 0.
        EXPECT_EQ(m.settings.ClipOption, c.option ? 1 : 0);
        EXPECT_EQ(clip->clipCheck()->isChecked(), c.box);
    }
}
