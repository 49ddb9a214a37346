// The main window's entries of the cow settings dialog, the feed selection
// dialog and the feed display: each opens its window, and when it closes the
// main window shows the new cow or ration with recalculated results.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "engine/calc.h"
#include "engine/feedops.h"
#include "engine/rationedit.h"
#include "engine/ui/cowstrip.h"
#include "engine/ui/frmcowmvs.h"
#include "feeds/ui/frmfoodedit.h"
#include "feeds/ui/frmfoodselect.h"
#include "feeds/ui/rationgrids.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/grid.h"
#include "shell/ui/frmmain.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ModalDriver;
using mavrel::test::ScriptedResponder;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Replaces the whole text through key events rather than setText, so the box reacts as it would to
// a user: select all, one Backspace to clear the selection, then the new text typed.
void Retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void SetFeed(Model& m, int k, const char* name, double dm, double price) {
    FeedRecord& f = m.feeds[k];
    f.Name = name;
    for (int c = kDM; c <= kPrice; ++c) f.Values[c] = 1 + c;
    f.Values[kDM] = dm;
    f.Values[kPrice] = price;
}

// A lactating cow with no pregnancy. The tests read its yield and weight back from the main
// window's strip.
CowState MilkingCow() {
    CowState c;
    c.BW = 600;
    c.San = 3;
    c.Milk = 30;
    c.Fat = 3.8;
    c.DairyStage = kMidLateLactation;
    c.Nin = kNoPregnancy;
    return c;
}

// main holds a reference to *m, so it is declared after m and destroyed before it. guard is
// declared first, so it outlives the window and still catches messages raised while the window is
// torn down.
struct FromMainWindow : ::testing::Test {
    ScriptedResponder guard{false};  // a message nobody expected fails instead of blocking
    QTemporaryDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::unique_ptr<FrmMain> main;
    // The feeds and the cow are set after load(); the strip and the results are then refreshed so
    // the window starts from this cow. The remembered feed index is static, so it is reset here to
    // keep each selection test from inheriting the last one.
    void SetUp() override {
        main = std::make_unique<FrmMain>(*m, dir.path());
        main->load();
        SetFeed(*m, 6, "大豆粕", 88.3, 80);
        SetFeed(*m, 7, "ビートパルプ", 87.5, 52.5);
        m->cow = MilkingCow();
        main->showCowState();
        main->recalculateAndRefresh();
        FrmFoodSelect::SetRememberedFeedIndex(0);
    }
};

}  // namespace

TEST_F(FromMainWindow, CowSettingsUpdateTheStripAndTheResults) {
    QAction* item = main->action("MnuCowStates");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    // Captured before the dialog so that the raised milk yield can be checked to raise the
    // requirement.
    const double before = m->balance.at(nTDN, kRequirement);
    ModalDriver modal;
    modal.then([](QDialog& d) {
        auto& cow = dynamic_cast<FrmCowMvs&>(d);
        cow.TxtMilk()->setText("40");
        cow.TxtBw()->setText("650");
        QTest::mouseClick(cow.CmdOk(), Qt::LeftButton);
    });
    // trigger() returns only after the modal dialog closes; the driver's callback fills the boxes
    // and presses OK from inside it.
    item->trigger();
    EXPECT_EQ(m->cow.Milk, 40);
    EXPECT_EQ(main->cowStrip()->TxtBW()->text(), "650");
    EXPECT_EQ(main->cowStrip()->TxtMilk()->text(), "40");
    // A fresh Model that shares only the cow must reach the same requirement. That shows the main
    // window recalculated with the new cow, and that the requirement does not depend on the
    // ration.
    Model expected;
    expected.cow = m->cow;
    Recalculate(expected);
    EXPECT_GT(m->balance.at(nTDN, kRequirement), before);
    EXPECT_EQ(m->balance.at(nTDN, kRequirement), expected.balance.at(nTDN, kRequirement));
}

TEST_F(FromMainWindow, FeedSelectionRefreshesGridsAndResults) {
    QAction* item = main->action("MnuFoodSelect");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    // Slot 3 is fed; the dialog deletes it and fills slot 12.
    ASSERT_TRUE(PutFeedInSlot(*m, 7, 3));
    // A nonzero amount gives a positive DM supply, so the zero checked at the end can only come
    // from a recalculation.
    m->ration[3].Amount = 2;
    main->refreshRationGrids();
    main->recalculateAndRefresh();
    ASSERT_GT(m->balance.at(nDM, kSupply), 0);
    ScriptedResponder answers;
    answers.expectMessage(U("番の給与飼料を削除します。"), Answer::Ok);
    ModalDriver modal;
    // Slot 3 is deleted, then feed 6 is put into slot 12 by typing its code and pressing Return.
    // reject() then closes the dialog, and both changes must still be seen afterwards.
    modal.then([](QDialog& d) {
        auto& select = dynamic_cast<FrmFoodSelect&>(d);
        Retype(select.TxtNumber(), "3");
        QTest::mouseClick(select.CmdDelete(), Qt::LeftButton);
        Retype(select.TxtNumber(), "12");
        Retype(select.TxtCode(), "6");
        QTest::keyClick(select.TxtCode(), Qt::Key_Return);
        select.reject();
    });
    item->trigger();
    EXPECT_EQ(m->ration[12].Name, "大豆粕");
    EXPECT_FALSE(m->ration[3].used());
    // As these checks show, slot 12 is row 1 of grid 2 and slot 3 is row 2 of grid 1; column 1 is
    // the name and column 2 the next field.
    EXPECT_EQ(main->rationGrids()->grdKyuyo(2)->TextMatrix(1, 1), U("大豆粕"));
    EXPECT_EQ(main->rationGrids()->grdKyuyo(1)->TextMatrix(2, 1), QString());
    EXPECT_EQ(main->rationGrids()->grdKyuyo(1)->TextMatrix(2, 2), QString());
    EXPECT_EQ(m->balance.at(nDM, kSupply), 0);  // recalculated after the dialog
}

TEST_F(FromMainWindow, NameCellShowsTheComposition) {
    ASSERT_TRUE(PutFeedInSlot(*m, 7, 3));
    main->refreshRationGrids();
    RationGrids* grids = main->rationGrids();
    // Without this the cell action would not open the feed display and the callback would never
    // run.
    ASSERT_TRUE(grids->feedDisplayHandled());
    Grid* g = grids->grdKyuyo(1);
    // Row 2, column 1 of grid 1 is the name cell of slot 3, which holds feed 7.
    g->setRow(2);
    g->setCol(1);
    ModalDriver modal;
    QString shownName, shownPrice;
    modal.then([&](QDialog& d) {
        auto& show = dynamic_cast<FrmFoodShow&>(d);
        shownName = show.LblValue(0)->text();
        shownPrice = show.LblValue(kPrice)->text();
        show.accept();
    });
    grids->ActOnRationCell();
    EXPECT_EQ(shownName, U("ビートパルプ"));
    // The label's text includes the leading space, so the comparison keeps it.
    EXPECT_EQ(shownPrice, U(" 52.5"));
}
