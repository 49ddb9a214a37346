// The cow settings dialog driven by keys: the field checks, what OK stores,
// the Enter chain, the pregnancy list and Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "engine/calc.h"
#include "engine/ui/cowstrip.h"
#include "engine/ui/document.h"
#include "engine/ui/frmcowmvs.h"
#include "platform/ui/entrybox.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;
using mavrel::test::ShowActive;

namespace {

// Literals in this file are UTF-8, including the Japanese list texts and the en dash in the
// tooltips; U decodes them so each comparison with a widget text is made on characters.
QString U(const char* s) { return QString::fromUtf8(s); }

// A dry cow at pregnancy code 1 (nine to four weeks before calving) with fetus 2, so that both the
// pregnancy list and the fetus list start enabled, and milk 0 as a dry cow gets.
CowState DryCow() {
    CowState c;
    c.BW = 600;
    c.San = 3;
    c.Milk = 0;
    c.Fat = 3.8;
    c.DG = 0.25f;
    c.DairyStage = kDry;
    c.Nin = 1;
    c.Fetus = 2;
    c.TMR = 0;
    c.Dafter = 0;
    return c;
}

// Built from DryCow, so weight 600, parity 3, fat 3.8 and DG are shared; Dafter 5 is a value no
// case types, so a refused entry shows up as the text "5".
CowState MilkingCow() {
    CowState c = DryCow();
    c.Milk = 30;
    c.DairyStage = kEarlyLactation;
    c.Nin = kNoPregnancy;
    c.Fetus = 0;
    c.Dafter = 5;
    return c;
}

// Compares the ten stored fields one by one; the Single flags are left out here and checked on
// their own where a test needs them.
void ExpectSameCow(const CowState& a, const CowState& b) {
    EXPECT_EQ(a.BW, b.BW);
    EXPECT_EQ(a.San, b.San);
    EXPECT_EQ(a.Milk, b.Milk);
    EXPECT_EQ(a.Fat, b.Fat);
    EXPECT_EQ(a.DG, b.DG);
    EXPECT_EQ(a.DairyStage, b.DairyStage);
    EXPECT_EQ(a.Nin, b.Nin);
    EXPECT_EQ(a.Fetus, b.Fetus);
    EXPECT_EQ(a.TMR, b.TMR);
    EXPECT_EQ(a.Dafter, b.Dafter);
}

// Declaration order matters: m exists before doc is built on it, and dlg, declared last, is
// destroyed first, so the unique_ptr deletes the dialog while its parent mainWindow still exists.
struct CowDialog : ::testing::Test {
    ScriptedResponder guard{false};  // a message nobody expected fails instead of blocking
    QWidget mainWindow;
    Model m;
    Document doc{m};
    std::unique_ptr<FrmCowMvs> dlg;

    // The cow goes into the model before the dialog is built, because the dialog loads it when
    // constructed; each call replaces the previous dialog, so loops can open one per case.
    void open(const CowState& cow) {
        m.cow = cow;
        dlg = std::make_unique<FrmCowMvs>(doc, &mainWindow);
        ASSERT_TRUE(ShowActive(*dlg));
    }
    // Replaces the field's text as typed, then presses Enter in it.
    void type(QLineEdit* box, const char* text) {
        box->setFocus();
        box->selectAll();
        // Backspace removes the selected old text, so an empty typed text leaves the field empty
        // before Enter, as the "empty milk" and "empty days" cases need.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, U(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
};

}  // namespace

TEST_F(CowDialog, LoadsTheCowAndTheEnabledStates) {
    struct Case {
        const char* what;
        CowState cow;
        bool milkFat, after, ninsin, fetus;
    };
    CowState late = MilkingCow();
    late.DairyStage = kMidLateLactation;
    // Code 0 is "ten weeks or more" before calving, which keeps the pregnancy list enabled but
    // disables the fetus list.
    CowState dryEarly = DryCow();
    dryEarly.Nin = 0;
    const Case cases[] = {
        {"dry, nine to four weeks", DryCow(), false, false, true, true},
        {"dry, ten weeks or more", dryEarly, false, false, true, false},
        {"early lactation", MilkingCow(), true, true, false, false},
        {"mid to late lactation", late, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.cow);
        EXPECT_EQ(dlg->TxtBw()->text(), "600");
        EXPECT_EQ(dlg->TxtFat()->text(), "3.8");
        EXPECT_EQ(dlg->TxtMilk()->text(), c.cow.DairyStage == kDry ? "0" : "30");
        // List positions equal the stored codes, so the index is compared with the code directly.
        EXPECT_EQ(dlg->cmbDairyStage()->currentIndex(), c.cow.DairyStage);
        EXPECT_EQ(dlg->cmbNinsin()->currentIndex(), c.cow.Nin);
        EXPECT_EQ(dlg->TxtMilk()->isEnabled(), c.milkFat);
        EXPECT_EQ(dlg->TxtFat()->isEnabled(), c.milkFat);
        EXPECT_EQ(dlg->txtAfter()->isEnabled(), c.after);
        EXPECT_EQ(dlg->cmbNinsin()->isEnabled(), c.ninsin);
        EXPECT_EQ(dlg->cmbFetus()->isEnabled(), c.fetus);
        ExpectSameCow(m.cow, c.cow);  // loading writes nothing
    }
}

// Each list position stores the code whose text it shows, the code the main
// window's list and the calculation read.
TEST_F(CowDialog, PregnancyListIsInCodeOrder) {
    struct Case {
        const char* text;
        std::int16_t code;
    };
    const Case cases[] = {{"分娩10週以上前", 0}, {"分娩前9～4週", 1}, {"分娩前3週～分娩", 2}};
    // A main window strip on its own model: after each OK it is given the stored cow, to check
    // that it shows the same pregnancy text the dialog list showed for that code.
    QWidget form;
    Model shown;
    Document shownDoc(shown);
    CowStrip strip(shownDoc, &form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open(DryCow());
        // findText returns -1 for a missing text, and the ASSERT stops this case before -1 would
        // be set as the index.
        const int position = dlg->cmbNinsin()->findText(U(c.text));
        ASSERT_GE(position, 0);
        dlg->cmbNinsin()->setCurrentIndex(position);
        QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
        EXPECT_EQ(m.cow.Nin, c.code);
        shown.cow = m.cow;
        strip.ShowCowState();
        EXPECT_EQ(strip.cmbNinsin()->currentText(), U(c.text));
    }
    // The later stage gets the larger pregnancy addition.
    Model a, b;
    a.cow = b.cow = DryCow();
    a.cow.Nin = 1;
    b.cow.Nin = 2;
    Recalculate(a);
    Recalculate(b);
    EXPECT_GT(b.balance.at(nTDN, kRequirement), a.balance.at(nTDN, kRequirement));
}

TEST_F(CowDialog, FieldChecksAndWhatOkStores) {
    struct Case {
        const char* what;
        int field;  // 0 BW, 1 San, 2 Milk, 3 Fat, 4 days after calving
        const char* typed;
        const char* shown;  // after Enter
        double stored;      // after OK
    };
    // The milking cow: BW 600, San 3, Milk 30, Fat 3.8, Dafter 5.
    const Case cases[] = {
        {"body weight in range", 0, "650", "650", 650},
        {"700 is the top the dialog keeps", 0, "700", "700", 700},
        {"750 only Enter in the main window takes", 0, "750", "600", 600},
        {"801 is refused", 0, "801", "600", 600},
        {"below 150 is refused", 0, "120", "600", 600},
        {"letters are swallowed", 0, "6x5y0", "650", 650},
        {"parity", 1, "4", "4", 4},
        {"parity 25 refused", 1, "25", "3", 3},
        {"parity 0, as leaving the main window's box keeps it", 1, "0", "0", 0},
        {"milk 70", 2, "70", "70", 70},
        {"milk 71 refused", 2, "71", "30", 30},
        {"milk 0", 2, "0", "0", 0},
        {"milk takes no point", 2, "2.5", "25", 25},
        {"empty milk is not 0", 2, "", "30", 30},
        {"fat with decimals", 3, "4.25", "4.25", 4.25},
        {"fat with a trailing point", 3, "4.", "4", 4},
        {"fat above 5 refused", 3, "5.1", "3.8", 3.8},
        {"fat 0", 3, "0", "0", 0},
        {"days 7", 4, "7", "7", 7},
        {"days 45, as the main window takes them", 4, "45", "45", 45},
        {"days 100", 4, "100", "100", 100},
        {"days 101 refused", 4, "101", "5", 5},
        {"empty days read 0", 4, "", "0", 0},
        {"days 07", 4, "07", "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(MilkingCow());
        // The order of this array must follow the field numbers 0 to 4 of the cases.
        EntryBox* boxes[] = {dlg->TxtBw(), dlg->TxtSan(), dlg->TxtMilk(), dlg->TxtFat(), dlg->txtAfter()};
        type(boxes[c.field], c.typed);
        EXPECT_EQ(boxes[c.field]->text(), U(c.shown));
        QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
        // Dafter is cast to double so that all five stored values compare through one array.
        const double stored[] = {m.cow.BW, m.cow.San, m.cow.Milk, m.cow.Fat, static_cast<double>(m.cow.Dafter)};
        EXPECT_EQ(stored[c.field], c.stored);
        // OK accepts the dialog even when the typed value was refused, since the refused text has
        // already gone back to the old value.
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    }
}

TEST_F(CowDialog, ACowReadFromADesignShowsItsTextAndOkKeepsIt) {
    // The numbers of a design are singles, marked as ReadDesign marks them.
    CowState read = MilkingCow();
    // These are float values, so a conversion to text and back is caught by the exact single
    // comparisons below.
    read.BW = 652.0f;
    read.Milk = 32.6f;
    read.Fat = 3.8f;
    read.Single.set();
    open(read);
    EXPECT_EQ(dlg->TxtBw()->text(), "652");
    EXPECT_EQ(dlg->TxtMilk()->text(), "32.6");
    EXPECT_EQ(dlg->TxtFat()->text(), "3.8");
    // Enter through every box, then OK: nothing was typed, nothing changes.
    for (QLineEdit* box : {dlg->TxtBw(), dlg->TxtSan(), dlg->TxtMilk(), dlg->TxtFat()}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_EQ(dlg->TxtFat()->text(), "3.8");
    QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
    ExpectSameCow(m.cow, read);
    EXPECT_EQ(m.cow.Fat, 3.8f);
    // The Single flags set before opening must all still be set after OK.
    EXPECT_TRUE(m.cow.Single.all());
}

TEST_F(CowDialog, DaftersOutsideTheDialogsRangeSurviveOk) {
    CowState cow = MilkingCow();
    // A value stored before opening is shown as it is, and OK stores it back unchanged.
    cow.Dafter = 50;  // entered on the main window
    open(cow);
    EXPECT_EQ(dlg->txtAfter()->text(), "50");
    QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
    EXPECT_EQ(m.cow.Dafter, 50);
}

TEST_F(CowDialog, DryCowGetsMilkZeroOnOk) {
    CowState cow = MilkingCow();
    open(cow);
    // Choosing the dry stage rewrites the milk text to "0" at once, before OK is pressed.
    dlg->cmbDairyStage()->setCurrentIndex(kDry);
    EXPECT_EQ(dlg->TxtMilk()->text(), "0");
    dlg->cmbNinsin()->setCurrentIndex(2);
    QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
    EXPECT_EQ(m.cow.Milk, 0);
    EXPECT_EQ(m.cow.DairyStage, kDry);
    EXPECT_EQ(m.cow.Nin, 2);
}

TEST_F(CowDialog, EnterChain) {
    struct Case {
        const char* what;
        int stage, ninsin;
        // Captureless lambdas convert to these plain function pointers; each widget is looked up
        // after open, because every open builds a new dialog.
        QWidget* (*from)(FrmCowMvs&);
        QWidget* (*to)(FrmCowMvs&);
    };
    auto bw = [](FrmCowMvs& d) -> QWidget* { return d.TxtBw(); };
    auto san = [](FrmCowMvs& d) -> QWidget* { return d.TxtSan(); };
    auto milk = [](FrmCowMvs& d) -> QWidget* { return d.TxtMilk(); };
    auto fat = [](FrmCowMvs& d) -> QWidget* { return d.TxtFat(); };
    auto after = [](FrmCowMvs& d) -> QWidget* { return d.txtAfter(); };
    auto stage = [](FrmCowMvs& d) -> QWidget* { return d.cmbDairyStage(); };
    auto nin = [](FrmCowMvs& d) -> QWidget* { return d.cmbNinsin(); };
    auto fetus = [](FrmCowMvs& d) -> QWidget* { return d.cmbFetus(); };
    auto tmr = [](FrmCowMvs& d) -> QWidget* { return d.chkTMR(); };
    const Case cases[] = {
        {"weight to parity", 1, -1, bw, san},
        {"parity to milk when milking", 1, -1, san, milk},
        {"parity to stage when dry", 0, 1, san, stage},
        {"milk to fat", 2, -1, milk, fat},
        {"fat to stage", 1, -1, fat, stage},
        {"dry stage to pregnancy", 0, 1, stage, nin},
        {"early stage to days", 1, -1, stage, after},
        {"late stage to TMR", 2, -1, stage, tmr},
        {"pregnancy 0 to TMR", 0, 0, nin, tmr},
        {"pregnancy 2 to fetus", 0, 2, nin, fetus},
        {"fetus to TMR when dry", 0, 2, fetus, tmr},
        {"days to TMR", 1, -1, after, tmr},
        {"TMR to weight", 1, -1, tmr, bw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.stage == kDry ? DryCow() : MilkingCow());
        // The stage and pregnancy index are set after opening, so the dialog's own handlers decide
        // which controls are enabled and so where Enter leads; -1 leaves the pregnancy list
        // without a selection.
        dlg->cmbDairyStage()->setCurrentIndex(c.stage);
        dlg->cmbNinsin()->setCurrentIndex(c.ninsin);
        QWidget* from = c.from(*dlg);
        from->setFocus();
        // A disabled control cannot take the focus, so a case that starts on one stops here
        // instead of reporting a wrong destination.
        ASSERT_TRUE(from->hasFocus());
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.to(*dlg)) << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_TRUE(dlg->isVisible());  // Enter never closes the dialog
    }
}

// Cancel, Esc and the close box leave the cow as it was at opening, even
// after the lists and the TMR box have written into it.
TEST_F(CowDialog, CancelLeavesTheCowAsItWas) {
    enum class Close { Button, Escape, CloseBox };
    struct Case {
        const char* what;
        CowState cow;
        std::function<void(FrmCowMvs&)> change;
        Close how;
    };
    // Each change writes into the dialog before closing, for example the stage list switching a
    // dry cow to lactating, and every close path must still leave the cow as it was when opened.
    const Case cases[] = {
        {"dry cow switched to lactating", DryCow(), [](FrmCowMvs& d) { d.cmbDairyStage()->setCurrentIndex(1); },
         Close::Button},
        {"pregnancy chosen", DryCow(), [](FrmCowMvs& d) { d.cmbNinsin()->setCurrentIndex(2); }, Close::Escape},
        {"TMR ticked", MilkingCow(), [](FrmCowMvs& d) { QTest::mouseClick(d.chkTMR(), Qt::LeftButton); },
         Close::CloseBox},
        {"fields typed", MilkingCow(),
         [](FrmCowMvs& d) {
             d.TxtBw()->setText("650");
             d.TxtFat()->setText("4");
             d.cmbFetus()->setCurrentIndex(3);
         },
         Close::Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.cow);
        c.change(*dlg);
        switch (c.how) {
            case Close::Button:
                QTest::mouseClick(dlg->CmdCancel(), Qt::LeftButton);
                break;
            case Close::Escape:
                // Escape is sent to whichever widget holds the focus, as a user's key press would
                // be.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case Close::CloseBox:
                dlg->close();
                break;
        }
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        ExpectSameCow(m.cow, c.cow);
    }
    // The same changes are kept by OK.
    open(DryCow());
    dlg->cmbDairyStage()->setCurrentIndex(1);
    QTest::mouseClick(dlg->chkTMR(), Qt::LeftButton);
    QTest::mouseClick(dlg->CmdOk(), Qt::LeftButton);
    EXPECT_EQ(m.cow.DairyStage, 1);
    EXPECT_EQ(m.cow.Nin, kNoPregnancy);
    EXPECT_EQ(m.cow.TMR, 1);
}

TEST_F(CowDialog, EnterMarksTheFocusAsTabWould) {
    open(MilkingCow());
    // With stage 2, Enter from the stage list moves the focus to the TMR box.
    dlg->cmbDairyStage()->setCurrentIndex(2);
    dlg->cmbDairyStage()->setFocus();
    // Checked as false first, so that the attribute seen after Enter can only have been set by the
    // Enter key.
    ASSERT_FALSE(dlg->testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClick(dlg->cmbDairyStage(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dlg->chkTMR());
    EXPECT_TRUE(dlg->testAttribute(Qt::WA_KeyboardFocusChange));  // the check box shows its focus frame
}

TEST_F(CowDialog, FieldsTellTheirRangeInATooltip) {
    open(MilkingCow());
    // The dialog's weight range tops at 700, and parity starts at 0.
    EXPECT_EQ(dlg->TxtBw()->toolTip(), U("150–700 kg"));
    EXPECT_EQ(dlg->TxtSan()->toolTip(), U("0–24 産"));
    EXPECT_EQ(dlg->TxtMilk()->toolTip(), U("0–70 kg"));
    EXPECT_EQ(dlg->TxtFat()->toolTip(), U("0–5 %"));
    EXPECT_EQ(dlg->txtAfter()->toolTip(), U("0–100 日"));
}
