// The initial settings dialog driven through its controls: the stage rule,
// the field checks, the Enter chain, what OK stores and writes, Cancel after
// browsing, unsaved feed edits and files that cannot be read or written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/fileio.h"
#include "platform/ui/entrybox.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/lifecycle.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmini.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;
using mavrel::test::ShowActive;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// An unreadable or missing file yields an empty array, which writtenSettings then parses as empty
// text.
QByteArray Slurp(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

class SettingsDialog : public ::testing::Test {
protected:
    // The first-run values supply the defaults the tests expect (600 weight, 3 parity, 3.5 fat),
    // and a few fields are then overridden. Two feed files are written: 3 feeds in feeds.mvf and 5
    // in other.mvf. loadAtStart fills m.feeds from the active file. The cow is then set apart from
    // settings.Cow, so the tests can show the dialog edits only the default cow. Tests call SetUp
    // again to restore this state; the files are rewritten each time.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ApplyFirstRunValues(m.settings);
        m.settings.UserName = "山田";
        m.settings.FoodFile = path("feeds.mvf").toStdString();
        m.settings.SekkeiFile = path("designs.mvp").toStdString();
        m.settings.Cow.Milk = 30;
        m.settings.Cow.Dafter = 5;
        m.SettingsFilePath = path("mavrel.ini").toStdString();
        writeFeeds(path("feeds.mvf"), 3, "飼料");
        writeFeeds(path("other.mvf"), 5, "別飼料");
        m.ActiveFeedFile = m.settings.FoodFile;
        m.ActiveDesignFile = m.settings.SekkeiFile;
        ASSERT_TRUE(keeper.loadAtStart());
        m.cow.BW = 512;
        m.cow.DairyStage = kEarlyLactation;
    }

    QString path(const char* name) const { return dir.filePath(U(name)); }
    // Feed i gets the name prefix + i, DM 80 + i and TDN 60 + i; with n = 3 and a prefix P the
    // names are P1, P2 and P3.
    static void writeFeeds(const QString& file, int n, const std::string& prefix) {
        FeedTable t;
        for (int i = 1; i <= n; ++i) {
            t[i].Name = prefix + std::to_string(i);
            t[i].Values[kDM] = 80 + i;
            t[i].Values[kTDN] = 60 + i;
        }
        ASSERT_TRUE(SaveFile(file.toStdString(), FormatFeedFile(t)));
    }
    // The stage is stored as a float in the settings and read by the dialog as it opens. Assigning
    // dlg destroys any earlier dialog first. ShowActive must succeed, or focus and key tests would
    // have no target.
    void open(int stage) {
        m.settings.Cow.DairyStage = static_cast<float>(stage);
        dlg = std::make_unique<FrmIni>(m, keeper, &mainWindow);
        ASSERT_TRUE(ShowActive(*dlg));
    }
    // Replaces a box's text as typed; the focus stays in it.
    void type(QLineEdit* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        // Typed one character at a time; QTest spells only ASCII as keys.
        for (QChar ch : U(text)) {
            // Characters outside ASCII are sent as an unknown key carrying the text, so input such
            // as 日 still reaches the box as typed text.
            if (ch.unicode() < 0x80)
                QTest::keyClick(box, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Moving the focus away triggers the box's leave check, which decides what the box finally
    // shows.
    void leave() { dlg->TxtUserName()->setFocus(); }
    Settings writtenSettings() const {
        Settings s;
        // Parsed on top of a default Settings; a missing file gives empty text.
        s = ParseSettings(Slurp(path("mavrel.ini")).toStdString(), s);
        return s;
    }

    // dlg is declared last and destroyed first, before its parent window, the keeper and the
    // model. keeper holds m by reference and is declared after it.
    QTemporaryDir dir;
    QWidget mainWindow;
    Model m;
    FeedListKeeper keeper{m};
    std::unique_ptr<FrmIni> dlg;
};

}  // namespace

TEST_F(SettingsDialog, LoadsTheSettingsUnderTheStageRule) {
    ScriptedResponder responder;
    struct Case {
        int stage;
        bool milkFat, after, ninsin, fetus;
        const char* milk;
    };
    // Each case lists which controls are enabled for a stage, and the expected milk text.
    const Case cases[] = {
        // The texts are filled after the stage: a dry default shows its stored yield.
        {kDry, false, false, true, true, "30"},
        {kEarlyLactation, true, true, false, false, "30"},
        {kMidLateLactation, true, false, false, false, "30"},
        {-1, true, true, true, false, "30"},  // no stage: nothing but the lists' own states
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        open(c.stage);
        // The stage constants double as combo box indices; -1 means no entry is selected.
        EXPECT_EQ(dlg->cmbDairyStage()->currentIndex(), c.stage);
        EXPECT_EQ(dlg->TxtUserName()->text(), U("山田"));
        EXPECT_EQ(dlg->TxtBw()->text(), "600");
        EXPECT_EQ(dlg->TxtSan()->text(), "3");
        EXPECT_EQ(dlg->TxtFat()->text(), "3.5");
        EXPECT_EQ(dlg->txtAfter()->text(), "5");
        EXPECT_EQ(dlg->TxtMilk()->text(), U(c.milk));
        EXPECT_EQ(dlg->TxtFood()->text(), path("feeds.mvf"));
        EXPECT_EQ(dlg->TxtSekkei()->text(), path("designs.mvp"));
        EXPECT_EQ(dlg->TxtMilk()->isEnabled(), c.milkFat);
        EXPECT_EQ(dlg->TxtFat()->isEnabled(), c.milkFat);
        EXPECT_EQ(dlg->txtAfter()->isEnabled(), c.after);
        EXPECT_EQ(dlg->cmbNinsin()->isEnabled(), c.ninsin);
        EXPECT_EQ(dlg->cmbFetus()->isEnabled(), c.fetus);
        dlg.reset();
    }
    // Choosing a lactating stage clears the pregnancy stage.
    m.settings.Cow.Nin = 2;
    open(kDry);
    EXPECT_EQ(dlg->cmbNinsin()->currentIndex(), 2);
    dlg->cmbDairyStage()->setCurrentIndex(kMidLateLactation);
    // Switching to a lactating stage empties the pregnancy combo (index -1) and disables it along
    // with the days box.
    EXPECT_EQ(dlg->cmbNinsin()->currentIndex(), -1);
    EXPECT_FALSE(dlg->cmbNinsin()->isEnabled());
    EXPECT_FALSE(dlg->txtAfter()->isEnabled());
}

// Each value is typed and then left. A value inside the range stays; one outside falls back to the
// setting. As the table shows, weight accepts 150 but not 149 or 900, parity 0 to 24, and milk 0
// to 70, though "00" is refused. Fat accepts 4.25 and 0 but not 5.5 or ".". The days box swallows
// non-digits ("7日" becomes 7), and a box left empty ("abc") shows 0 rather than the setting.
TEST_F(SettingsDialog, BoxesKeepValidNumbersAndFallBackToTheSettingWhenLeft) {
    ScriptedResponder responder;
    // Set before the dialog opens, so a refused fat value falls back to 3.8 instead of the default
    // 3.5.
    m.settings.Cow.Fat = 3.8;
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"TxtBw", "900", "600"},   {"TxtBw", "150", "150"},    {"TxtBw", "0650", "650"}, {"TxtBw", "149", "600"},
        {"TxtBw", "6a5b0", "650"},  // letters are swallowed as typed
        {"TxtSan", "0", "0"},      {"TxtSan", "24", "24"},     {"TxtSan", "25", "3"},    {"TxtMilk", "0", "0"},
        {"TxtMilk", "00", "30"},   {"TxtMilk", "70", "70"},    {"TxtMilk", "71", "30"},  {"TxtFat", "4.25", "4.25"},
        {"TxtFat", "5.5", "3.8"},  {"TxtFat", "0", "0"},       {"TxtFat", ".", "3.8"},   {"txtAfter", "7日", "7"},
        {"txtAfter", "abc", "0"},  {"txtAfter", "100", "100"}, {"txtAfter", "101", "5"},
    };
    // Early lactation is the stage that enables all five boxes.
    open(kEarlyLactation);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        auto* box = dlg->findChild<QLineEdit*>(c.box);
        ASSERT_NE(box, nullptr);
        type(box, c.typed);
        leave();
        EXPECT_EQ(box->text(), U(c.shown));
    }
    EXPECT_EQ(m.settings.Cow.BW, 600);  // nothing stored before OK
}

TEST_F(SettingsDialog, EnterWalksTheChainSteppingOverDisabledControls) {
    ScriptedResponder responder;
    struct Case {
        int stage;
        std::vector<const char*> order;  // from TxtUserName on
    };
    // Disabled controls are skipped. After the last enabled box the chain wraps to cmbDairyStage,
    // not to TxtUserName, and it never reaches the buttons.
    const Case cases[] = {
        {kDry, {"cmbDairyStage", "cmbNinsin", "cmbFetus", "chkTMR", "TxtBw", "TxtSan", "cmbDairyStage", "cmbNinsin"}},
        {kEarlyLactation,
         {"cmbDairyStage", "txtAfter", "chkTMR", "TxtBw", "TxtSan", "TxtMilk", "TxtFat", "cmbDairyStage"}},
        {kMidLateLactation, {"cmbDairyStage", "chkTMR", "TxtBw", "TxtSan", "TxtMilk", "TxtFat", "cmbDairyStage"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        open(c.stage);
        dlg->TxtUserName()->setFocus();
        for (const char* next : c.order) {
            // Enter is always sent to whatever holds the focus at the moment, so each step follows
            // from the last.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), next);
        }
        EXPECT_TRUE(dlg->isVisible());  // Enter never presses OK
        dlg.reset();
    }
}

TEST_F(SettingsDialog, OkStoresWritesAndMakesTheFilesActiveWithoutTouchingTheCow) {
    struct Case {
        const char* what;
        int stage;
        // edit changes the dialog's controls; expect is checked twice, against memory and against
        // the written file.
        std::function<void(FrmIni&)> edit;
        std::function<void(const CowDefaults&)> expect;
    };
    const Case cases[] = {
        {"lactating default cow: no pregnancy stage", kDry,
         [](FrmIni& d) {
             d.cmbDairyStage()->setCurrentIndex(kMidLateLactation);
             d.TxtMilk()->setText("35");
         },
         [](const CowDefaults& c) {
             EXPECT_EQ(c.Nin, kNoPregnancy);
             EXPECT_EQ(c.DairyStage, kMidLateLactation);
             EXPECT_EQ(c.Milk, 35);
         }},
        {"dry default cow: no milk", kEarlyLactation,
         [](FrmIni& d) {
             d.cmbDairyStage()->setCurrentIndex(kDry);
             d.cmbNinsin()->setCurrentIndex(2);
             d.cmbFetus()->setCurrentIndex(3);
         },
         [](const CowDefaults& c) {
             EXPECT_EQ(c.Milk, 0);
             EXPECT_EQ(c.DairyStage, kDry);
             EXPECT_EQ(c.Nin, 2);
             EXPECT_EQ(c.Fetus, 3);
         }},
        {"values that fail the OK test keep the setting", kEarlyLactation,
         [](FrmIni& d) {
             d.TxtBw()->setText("900");
             d.TxtFat()->setText("6");
             d.txtAfter()->setText("101");
         },
         [](const CowDefaults& c) {
             EXPECT_EQ(c.BW, 600);
             EXPECT_EQ(c.Fat, 3.5);
             EXPECT_EQ(c.Dafter, 5);
         }},
        {"a parity and days of \"0\" are stored", kEarlyLactation,
         [](FrmIni& d) {
             d.TxtSan()->setText("0");
             d.txtAfter()->setText("0");
             d.TxtBw()->setText("700");
             d.chkTMR()->setChecked(true);
         },
         [](const CowDefaults& c) {
             EXPECT_EQ(c.San, 0);
             EXPECT_EQ(c.Dafter, 0);
             EXPECT_EQ(c.BW, 700);
             EXPECT_EQ(c.TMR, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedResponder responder;
        // Removed first, so the settings read back below can only be the ones this OK wrote.
        QFile::remove(path("mavrel.ini"));
        // DG has no control in the dialog; it is set before opening to show that OK keeps it.
        m.settings.Cow.DG = 0.75f;
        const CowState cowBefore = m.cow;
        open(c.stage);
        c.edit(*dlg);
        // These edits are shared by every case and are made after the case's own edits.
        dlg->TxtUserName()->setText(U("佐藤"));
        dlg->TxtFood()->setText(path("other.mvf"));
        dlg->TxtSekkei()->setText(path("other.mvp"));
        dlg->chkFoodSave()->setChecked(true);
        dlg->chkClip()->setChecked(true);
        QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_FALSE(dlg->isVisible());
        c.expect(m.settings.Cow);
        // The file holds what memory holds.
        const Settings file = writtenSettings();
        c.expect(file.Cow);
        EXPECT_EQ(file.UserName, "佐藤");
        EXPECT_EQ(file.FoodFile, path("other.mvf").toStdString());
        EXPECT_EQ(file.SekkeiFile, path("other.mvp").toStdString());
        EXPECT_EQ(file.FoodFileSave, 1);
        EXPECT_EQ(file.ClipOption, 1);
        EXPECT_EQ(file.Cow.DG, 0.75f);  // not shown, kept
        EXPECT_EQ(m.DesignerName, "佐藤");
        EXPECT_EQ(m.ActiveFeedFile, path("other.mvf").toStdString());
        EXPECT_EQ(m.ActiveDesignFile, path("other.mvp").toStdString());
        // Only other.mvf has five feeds, so feed 5 proves the list was reloaded from the new file.
        EXPECT_EQ(m.feeds[5].Name, "別飼料5");
        EXPECT_EQ(m.FeedTableModified, 0);
        EXPECT_EQ(m.cow.BW, cowBefore.BW);
        EXPECT_EQ(m.cow.DairyStage, cowBefore.DairyStage);
        EXPECT_EQ(m.cow.Milk, cowBefore.Milk);
        dlg.reset();
        // Back to the first settings for the next case.
        SetUp();
    }
}

TEST_F(SettingsDialog, CancelAfterBrowsingChangesNothing) {
    ScriptedResponder responder;
    ASSERT_TRUE(CreateEmptyDesignFile(path("other.mvp").toStdString()).ok());  // browsing offers existing files
    open(kEarlyLactation);
    // Typed before browsing; the checks below show that the browse dialog starts from the setting,
    // not from this text.
    dlg->TxtFood()->setText("typed.mvf");
    // The responder answers the next open-file dialog with this title by returning the given path.
    responder.expectOpen(U("飼料成分ファイル読込"), path("other.mvf"));
    QTest::mouseClick(dlg->CmdFood(), Qt::LeftButton);
    responder.expectOpen(U("設計ファイル読込"), path("other.mvp"));
    QTest::mouseClick(dlg->CmdSekkei(), Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 2u);
    struct Expected {
        const char* filter;
        const char* ext;
        std::string initial;
    };
    const Expected expected[] = {
        {"飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|", "MVF", m.settings.FoodFile},
        {"設計ファイル(MVP)|*.mvp|全てのファイル|*.*|", "MVP", m.settings.SekkeiFile},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& spec = responder.shown()[i].spec;
        EXPECT_EQ(spec.filter, U(expected[i].filter));
        EXPECT_EQ(spec.defaultExt, U(expected[i].ext));
        EXPECT_EQ(spec.fileName.toStdString(), expected[i].initial);  // the setting, not the box
        // The flags are compared as a raw value.
        EXPECT_EQ(spec.flags, 0x1006u);
    }
    EXPECT_EQ(dlg->TxtFood()->text(), path("other.mvf"));
    EXPECT_EQ(dlg->TxtSekkei()->text(), path("other.mvp"));
    // A browse cancelled leaves the box alone.
    responder.expectOpen(U("設計ファイル読込"), std::nullopt);
    QTest::mouseClick(dlg->CmdSekkei(), Qt::LeftButton);
    EXPECT_EQ(dlg->TxtSekkei()->text(), path("other.mvp"));

    const std::string food = m.settings.FoodFile, sekkei = m.settings.SekkeiFile;
    QTest::mouseClick(dlg->CmdCancel(), Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(m.settings.FoodFile, food);
    EXPECT_EQ(m.settings.SekkeiFile, sekkei);
    EXPECT_EQ(m.ActiveFeedFile, food);
    EXPECT_EQ(m.ActiveDesignFile, sekkei);
    // Cancel writes no settings file, and the feed list still comes from feeds.mvf.
    EXPECT_FALSE(QFile::exists(path("mavrel.ini")));
    EXPECT_EQ(m.feeds[1].Name, "飼料1");
}

TEST_F(SettingsDialog, OkWithUnsavedFeedEditsAsksFirst) {
    struct Case {
        Answer answer;
        bool stored;
    };
    // No leaves the dialog open with nothing stored. Yes stores the settings and reloads the
    // feeds, which replaces the edited name with the file's name and clears the modified flag.
    const Case cases[] = {{Answer::No, false}, {Answer::Yes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ScriptedResponder responder;
        QFile::remove(path("mavrel.ini"));
        m.feeds[1].Name = "編集した飼料";
        m.FeedTableModified = 1;
        open(kEarlyLactation);
        dlg->TxtUserName()->setText(U("佐藤"));
        // The expected text is only a part of the message; the full text, title, buttons and icon
        // are checked below.
        responder.expectMessage(U("飼料成分の変更を記憶してません."), c.answer);
        QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        const auto& q = responder.shown().front();
        EXPECT_EQ(q.text, U("飼料成分の変更を記憶してません.\n処理を続けますか？"));
        EXPECT_EQ(q.title, U("確認"));
        EXPECT_EQ(q.buttons, Buttons::YesNo);
        EXPECT_EQ(q.icon, Icon::Question);
        EXPECT_EQ(dlg->isVisible(), !c.stored);
        EXPECT_EQ(m.settings.UserName, c.stored ? "佐藤" : "山田");
        EXPECT_EQ(QFile::exists(path("mavrel.ini")), c.stored);
        EXPECT_EQ(m.feeds[1].Name, c.stored ? "飼料1" : "編集した飼料");
        EXPECT_EQ(m.FeedTableModified, c.stored ? 0 : 1);
        dlg.reset();
    }
}

TEST_F(SettingsDialog, FilesThatFailAreReportedAndTheValuesStillHold) {
    struct Case {
        const char* what;
        std::string settingsPath;
        QString food;
        const char* message;
        bool feedsRead;
    };
    // The "gone" directory is never created, and missing.mvf is never written, so each case fails
    // exactly one file.
    const Case cases[] = {
        {"settings file cannot be written", path("gone/mavrel.ini").toStdString(), path("other.mvf"), "設定ファイル",
         true},
        {"feed file cannot be read", path("mavrel.ini").toStdString(), path("missing.mvf"), "missing.mvf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedResponder responder;
        m.SettingsFilePath = c.settingsPath;
        open(kEarlyLactation);
        dlg->TxtUserName()->setText(U("佐藤"));
        dlg->TxtFood()->setText(c.food);
        responder.expectMessage(U(c.message), Answer::Ok);
        QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown().front().icon, Icon::Exclamation);
        // The dialog is still accepted, and the memory values are stored despite the error.
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(m.settings.UserName, "佐藤");
        EXPECT_EQ(m.settings.FoodFile, c.food.toStdString());
        EXPECT_EQ(m.DesignerName, "佐藤");
        // A feed file that cannot be read leaves the list with the file it came from.
        EXPECT_EQ(m.ActiveFeedFile, (c.feedsRead ? c.food : path("feeds.mvf")).toStdString());
        EXPECT_EQ(m.feeds[1].Name, c.feedsRead ? "別飼料1" : "飼料1");
        dlg.reset();
        // Restores SettingsFilePath and the feed files changed by the case.
        SetUp();
    }
}

TEST_F(SettingsDialog, TextsTheSettingsFileCannotHoldAreRefused) {
    struct Case {
        const char* box;
        QString text;
    };
    // Each case holds a text the settings file cannot hold: characters outside what it accepts, or
    // a line break.
    const Case cases[] = {
        {"TxtUserName", U("김씨")},
        {"TxtFood", U("飼料한.mvf")},
        {"TxtSekkei", QStringLiteral("a\nb.mvp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ScriptedResponder responder;
        open(kEarlyLactation);
        auto* box = dlg->findChild<QLineEdit*>(c.box);
        ASSERT_NE(box, nullptr);
        box->setText(c.text);
        // Confirms the box took the text, so the refusal can only come from OK.
        ASSERT_EQ(box->text(), c.text);
        responder.expectMessage(U("保存できない文字"), Answer::Ok);
        QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
        EXPECT_EQ(responder.shown().size(), 1u);
        EXPECT_TRUE(dlg->isVisible());
        // The refused box gets the focus, and nothing is stored or written.
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(m.settings.UserName, "山田");
        EXPECT_FALSE(QFile::exists(path("mavrel.ini")));
        dlg.reset();
    }
}

TEST_F(SettingsDialog, EscCancels) {
    ScriptedResponder responder;
    open(kEarlyLactation);
    dlg->TxtUserName()->setText(U("佐藤"));
    // Esc sent to an edit box still closes the dialog without storing the typed name.
    QTest::keyClick(dlg->TxtBw(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(m.settings.UserName, "山田");
}

TEST_F(SettingsDialog, EnterMarksTheFocusAsTabWould) {
    ScriptedResponder responder;
    open(kMidLateLactation);
    dlg->TxtUserName()->setFocus();
    // The focus was set from code, so Qt has not yet marked a keyboard focus change, which styles
    // use to draw focus frames.
    ASSERT_FALSE(dlg->testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // In mid-late lactation two Enters lead from TxtUserName, through cmbDairyStage, to chkTMR.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("chkTMR"));
    EXPECT_TRUE(dlg->testAttribute(Qt::WA_KeyboardFocusChange));  // the check box shows its focus frame
}
