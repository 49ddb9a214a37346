// The feed picker, the home-mix feed and the feed prices window, driven on
// the offscreen platform. Message boxes are answered by the scripted
// responder; the feed editor that the picker and the home mix open modally
// is driven by a timer that fails the test when a modal window appears
// unasked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "engine/calc.h"
#include "engine/ui/document.h"
#include "feeds/ui/feedsearchbox.h"
#include "feeds/ui/frmfoodedit.h"
#include "feeds/ui/frmkakaku.h"
#include "feeds/ui/frmkyuyo.h"
#include "feeds/ui/rationgrids.h"
#include "feeds/ui/rationwindows.h"
#include "platform/fileio.h"
#include "platform/numtext.h"
#include "platform/ui/celleditor.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/grid.h"
#include "platform/ui/twips.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/rationmenu.h"
#include "shell/ui/startup.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;

namespace {

// Japanese literals in this file are UTF-8 bytes, so both overloads build the QString from UTF-8
// rather than from the local 8-bit encoding.
QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

using mavrel::test::ModalDriver;

// Turns the modal dialog handed to a driver step into the feed editor, throwing with the dialog's
// object name when a different window came up, so a wrong modal fails the step instead of being
// used through a null pointer.
FrmFoodEdit& AsEditor(QDialog& d) {
    auto* e = qobject_cast<FrmFoodEdit*>(&d);
    if (!e) throw std::runtime_error("not the feed editor: " + d.objectName().toStdString());
    return *e;
}

// Values are zero-filled first so nothing from an earlier fill survives; the nutrient values are
// derived from k so neighbouring feeds differ, e.g. k = 3 gives CP 12 + 3 = 15, DCP 8 + 0 = 8 and
// TDN 60 + 3 = 63.
void SetFeed(Model& m, int k, const std::string& name, double dm, double price) {
    FeedRecord& f = m.feeds[k];
    f.Name = name;
    f.Values.fill(0);
    f.Values[kDM] = dm;
    f.Values[kCP] = 12 + k % 5;
    f.Values[kDCP] = 8 + k % 3;
    f.Values[kTDN] = 60 + k % 7;
    f.Values[kDE] = 2.5;
    f.Values[kME] = 2.1;
    f.Values[kPrice] = price;
}

// A stand-in for the main window, shown and active so that focus moves.
struct Host {
    // Declared before doc, so the model already exists when the document is built from it.
    Model m;
    Document doc{m};
    // Plain parent widget that the windows under test are placed relative to.
    QWidget main;

    Host() {
        // A fixed size and position give a known frame corner for the placement checks in
        // ReopensWhereItWasClosed.
        main.resize(600, 400);
        main.move(40, 30);
    }
    // True only when the window was shown and became active; every fixture asserts this in SetUp.
    bool activate() { return test::ShowActive(main); }
};

// ------------------------------------------------------------------ picker

class Picker : public ::testing::Test {
protected:
    void SetUp() override {
        // The picker's stored place outlives each window, so it is reset here; otherwise a place
        // stored by an earlier test would decide where this test's picker opens.
        PickerPlace() = PickerWindowPlace{};
        fillFeeds();
        ASSERT_TRUE(h.activate());
    }
    // Feeds 1..6, 9 and 300; 7 has a name but no dry matter; 8 only blanks.
    void fillFeeds() {
        // Starting from an empty model lets fillFeeds be called again inside a loop to undo the
        // swaps an earlier case made.
        h.m = Model{};
        // Feed k gets dry matter 80 + k and price 40 + k, so feed 3 is "飼料3" with dry matter 83
        // and price 43.
        for (int k = 1; k <= 6; ++k) SetFeed(h.m, k, "飼料" + std::to_string(k), 80 + k, 40 + k);
        SetFeed(h.m, 7, "水", 0, 1);
        SetFeed(h.m, 8, "   ", 50, 1);
        SetFeed(h.m, 9, "ビートパルプ", 88, 45.5);
        SetFeed(h.m, 300, "最後", 90, 10);
        // A choice is written into slot 5, and the caption carries this number.
        h.doc.windows().CurrentRationSlot = 5;
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions returning void.
    std::unique_ptr<FrmKyuyo> open() {
        auto d = std::make_unique<FrmKyuyo>(h.doc, &h.main);
        EXPECT_TRUE(test::ShowActive(*d));
        return d;
    }
    // List rows are zero-based while feed numbers start at 1, so feed k sits in row k - 1.
    static void select(FrmKyuyo& d, int k) { d.LstFood()->setCurrentRow(k - 1, QItemSelectionModel::ClearAndSelect); }
    // Scrolls the entry into view first, since a rectangle outside the viewport gives no point a
    // click can reach; feed 300 is far below the first page.
    static QPoint entryPoint(FrmKyuyo& d, int k) {
        QListWidget* l = d.LstFood();
        l->scrollToItem(l->item(k - 1));
        return l->visualItemRect(l->item(k - 1)).center();
    }

    Host h;
};

TEST_F(Picker, OpensWithCaptionAndAllEntriesAndNoSelection) {
    // Two slot numbers check that the caption formats the slot through the "(00)" pattern.
    for (int slot : {5, 17}) {
        h.doc.windows().CurrentRationSlot = static_cast<std::int16_t>(slot);
        auto d = open();
        EXPECT_EQ(d->windowTitle(), U("給与飼料操作") + U(FormatPattern(slot, "(00)")));
        QListWidget* l = d->LstFood();
        ASSERT_EQ(l->count(), kFeedCount);
        EXPECT_EQ(l->item(0)->text(), U("001 飼料1"));
        EXPECT_EQ(l->item(8)->text(), U("009 ビートパルプ"));
        // An unused record still gets an entry: its number, a space and an empty name.
        EXPECT_EQ(l->item(9)->text(), U("010 "));
        EXPECT_EQ(l->item(299)->text(), U("300 最後"));
        // 0 means no feed is selected when the picker opens.
        EXPECT_EQ(d->selectedFeed(), 0);
        // The list fills the client area.
        EXPECT_EQ(l->geometry(), QRect(QPoint(0, 0), d->size()));
        // Odd amounts on both axes show the list is refitted on every resize, not only on opening.
        d->resize(d->width() + 37, d->height() - 21);
        EXPECT_EQ(l->geometry(), QRect(QPoint(0, 0), d->size()));
        d->reject();
    }
}

TEST_F(Picker, ChoosingFillsTheCurrentSlot) {
    enum class How { DoubleClick, Enter, Menu };
    struct Case {
        const char* label;
        How how;
        int feed;  // 0: nothing selected
        bool chosen;
    };
    // The three ways of choosing succeed on a usable feed; a feed with no dry matter, a blank
    // name, an unused record or no selection is refused.
    const Case cases[] = {
        {"double click", How::DoubleClick, 3, true},
        {"enter", How::Enter, 9, true},
        {"menu", How::Menu, 300, true},
        {"no dry matter", How::Enter, 7, false},
        {"blank name", How::DoubleClick, 8, false},
        {"unused record", How::Enter, 10, false},
        {"nothing selected", How::Enter, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The slot already holds a feed with an amount and its own prices.
        RationSlot before;
        // The slot is filled beforehand so a refusal can be checked as leaving it unchanged and a
        // choice as replacing the name, amount and pack fields.
        before.Name = "前の飼料";
        before.Values[kDM] = 20;
        before.Values[kPrice] = 7;
        before.Amount = 12.5;
        before.PackSize = 20;
        before.PackPrice = 1000;
        h.m.ration[5] = before;
        // Cleared so that only a successful choice can set the unsaved flag.
        h.m.DesignUnsaved = 0;
        auto d = open();
        if (c.feed > 0) select(*d, c.feed);
        switch (c.how) {
            case How::DoubleClick: {
                const QPoint at = entryPoint(*d, c.feed);
                // A plain click comes before the double click, as a user's would.
                QTest::mouseClick(d->LstFood()->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(d->LstFood()->viewport(), Qt::LeftButton, {}, at);
                break;
            }
            case How::Enter:
                QTest::keyClick(d->LstFood(), Qt::Key_Return);
                break;
            case How::Menu:
                d->MnuSelect()->trigger();
                break;
        }
        const RationSlot& s = h.m.ration[5];
        if (c.chosen) {
            const FeedRecord& f = h.m.feeds[c.feed];
            EXPECT_EQ(s.Name, f.Name);
            // Copies every value from kDM through kPrice, which relies on those indices forming
            // one contiguous range.
            for (int v = kDM; v <= kPrice; ++v) EXPECT_EQ(s.Values[v], f.Values[v]) << v;
            // A choice starts the slot at amount 0 and a pack of 1 priced at the feed's own price,
            // dropping the old 12.5, 20 and 1000.
            EXPECT_EQ(s.Amount, 0);
            EXPECT_EQ(s.PackSize, 1);
            EXPECT_EQ(s.PackPrice, f.Values[kPrice]);
            EXPECT_EQ(h.m.DesignUnsaved, 1);
            // A successful choice closes the picker as accepted; a refusal leaves it open.
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(s.Name, before.Name);
            EXPECT_EQ(s.Amount, before.Amount);
            EXPECT_EQ(s.PackSize, before.PackSize);
            EXPECT_EQ(s.PackPrice, before.PackPrice);
            EXPECT_EQ(h.m.DesignUnsaved, 0);
            EXPECT_TRUE(d->isVisible());
        }
        // No other slot is touched.
        for (int other = 1; other <= kSlotCount; ++other)
            if (other != 5) {
                // The picker only ever writes the current slot; the fresh model leaves every other
                // slot unused.
                EXPECT_FALSE(h.m.ration[other].used()) << other;
            }
        d->reject();
    }
}

TEST_F(Picker, RightButtonMenuFollowsTheFeed) {
    struct Case {
        int feed;
        bool selectable;
    };
    // Feeds 2 and 9 are usable; 7 has no dry matter, 8 a blank name and 11 is unused.
    for (const Case& c : {Case{2, true}, Case{7, false}, Case{8, false}, Case{11, false}, Case{9, true}}) {
        SCOPED_TRACE(c.feed);
        auto d = open();
        int shown = 0;
        // The runner replaces the popup's own loop, so the menu is counted and checked instead of
        // blocking the test.
        d->setPopupRunner([&](QMenu& menu) {
            ++shown;
            EXPECT_EQ(&menu, d->MnuRight());
        });
        QTest::mouseClick(d->LstFood()->viewport(), Qt::RightButton, {}, entryPoint(*d, c.feed));
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(d->selectedFeed(), c.feed);
        EXPECT_EQ(d->MnuSelect()->isEnabled(), c.selectable);
        // Composition editing is offered for every entry, used or not.
        EXPECT_TRUE(d->MnuSeibun()->isEnabled());
        // A left click shows no menu but still follows the feed.
        QTest::mouseClick(d->LstFood()->viewport(), Qt::LeftButton, {}, entryPoint(*d, c.feed == 2 ? 7 : 2));
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(d->MnuSelect()->isEnabled(), c.feed != 2);
        d->reject();
    }
}

TEST_F(Picker, ShiftUpAndDownMoveTheSelectedFeed) {
    struct Case {
        int feed;
        Qt::Key key;
        int movedTo;  // 0: nothing moves
    };
    // Feed 1 cannot move up and feed 300 cannot move down; moving 9 down swaps it with unused
    // record 10.
    const Case cases[] = {
        {3, Qt::Key_Down, 4}, {3, Qt::Key_Up, 2},     {9, Qt::Key_Down, 10},
        {1, Qt::Key_Up, 0},   {300, Qt::Key_Down, 0}, {300, Qt::Key_Up, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.feed << (c.key == Qt::Key_Up ? " up" : " down"));
        // Refilled per case because a successful move changed the table.
        fillFeeds();
        h.m.ration[2].Name = "給与中";
        h.m.ration[2].Values[kDM] = 30;
        h.m.FeedTableModified = 0;
        // A full copy taken before the key, so both halves of the swap can be compared.
        const Model before = h.m;
        auto d = open();
        select(*d, c.feed);
        // Shift turns the arrow key into a move of the feed rather than of the selection.
        QTest::keyClick(d->LstFood(), c.key, Qt::ShiftModifier);
        if (c.movedTo == 0) {
            EXPECT_EQ(h.m.FeedTableModified, 0);
            for (int k = 1; k <= kFeedCount; ++k) EXPECT_EQ(h.m.feeds[k].Name, before.feeds[k].Name) << k;
            EXPECT_EQ(d->selectedFeed(), c.feed);
        } else {
            EXPECT_EQ(h.m.FeedTableModified, 1);
            // The swap is checked both ways: the moved feed's values land at movedTo and the
            // neighbour's land at the old number.
            EXPECT_EQ(h.m.feeds[c.movedTo].Name, before.feeds[c.feed].Name);
            EXPECT_EQ(h.m.feeds[c.movedTo].Values[kDM], before.feeds[c.feed].Values[kDM]);
            EXPECT_EQ(h.m.feeds[c.feed].Name, before.feeds[c.movedTo].Name);
            EXPECT_EQ(h.m.feeds[c.feed].Values[kPrice], before.feeds[c.movedTo].Values[kPrice]);
            EXPECT_EQ(d->selectedFeed(), c.movedTo);
            // Both entries are rewritten with the number and the name now stored under it.
            for (int k : {c.feed, c.movedTo})
                EXPECT_EQ(d->LstFood()->item(k - 1)->text(),
                          U(FormatPattern(k, "000")) + U(" ") + U(h.m.feeds[k].Name));
        }
        // Feeds move, the ration stays.
        EXPECT_EQ(h.m.ration[2].Name, "給与中");
        EXPECT_TRUE(d->isVisible());
        d->reject();
    }
}

TEST_F(Picker, EditCompositionRewritesTheEntry) {
    // Through the menu on a used feed (Cancel), with Shift and a left click on
    // a free number (a new feed is stored there).
    auto d = open();
    // Steps run one per modal window in order: first the editor for feed 4, cancelled; then the
    // editor for free number 12, filled in and stored.
    ModalDriver driver;
    driver
        .then([&](QDialog& dlg) {
            FrmFoodEdit& e = AsEditor(dlg);
            EXPECT_EQ(e.LblCode()->text(), U("004"));
            EXPECT_EQ(e.TxtName()->text(), U("飼料4"));
            e.CmdCancel()->click();
        })
        .then([&](QDialog& dlg) {
            FrmFoodEdit& e = AsEditor(dlg);
            EXPECT_EQ(e.LblCode()->text(), U("012"));
            EXPECT_EQ(e.TxtName()->text(), QString());
            e.TxtName()->setText(U("自家配合A"));
            e.TxtFoodValue(kDM)->setText(U("65"));
            e.CmdChange()->click();
        });
    select(*d, 4);
    // The menu edits the selected feed 4; Cancel leaves the feed table unmodified and the
    // selection where it was.
    d->MnuSeibun()->trigger();
    EXPECT_EQ(h.m.FeedTableModified, 0);
    EXPECT_EQ(d->selectedFeed(), 4);

    // A Shift left click opens the editor on the clicked number, here an unused one.
    QTest::mouseClick(d->LstFood()->viewport(), Qt::LeftButton, Qt::ShiftModifier, entryPoint(*d, 12));
    // Both editor windows came up, one per step.
    EXPECT_EQ(driver.seen(), 2);
    EXPECT_EQ(h.m.feeds[12].Name, "自家配合A");
    EXPECT_EQ(h.m.feeds[12].Values[kDM], 65);
    EXPECT_EQ(h.m.FeedTableModified, 1);
    EXPECT_EQ(d->LstFood()->item(11)->text(), U("012 自家配合A"));
    EXPECT_EQ(d->selectedFeed(), 12);
    // Editing chooses nothing.
    EXPECT_TRUE(d->isVisible());
    // Editing a feed's composition writes the feed table only, never the current ration slot.
    EXPECT_FALSE(h.m.ration[5].used());
    d->reject();
}

TEST_F(Picker, ReopensWhereItWasClosed) {
    auto d = open();
    const QPoint mainCorner = h.main.frameGeometry().topLeft();
    // Without a stored place the picker opens 2500 by 200 twips from the main window's frame
    // corner, 3960 by 5640 twips in size.
    EXPECT_EQ(d->pos(), mainCorner + QPoint(TwipsToPixelsX(2500), TwipsToPixelsY(200)));
    EXPECT_EQ(d->size(), QSize(TwipsToPixelsX(3960), TwipsToPixelsY(5640)));

    d->move(d->pos() + QPoint(33, 17));
    d->resize(d->width() + 40, d->height() - 60);
    // A short wait lets the move and resize be applied before they are read back.
    QTest::qWait(10);
    // Row 120, feed 121, becomes the first visible row; topIndex is the zero-based row at the top.
    d->LstFood()->scrollToItem(d->LstFood()->item(120), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(d->topIndex(), 120);
    const QPoint place = d->pos();
    const QSize size = d->size();
    // Makes feed 125 usable so that Return can close the picker with a choice.
    SetFeed(h.m, 125, "飼料125", 85, 30);
    select(*d, 125);  // a feed in view: the list does not scroll
    ASSERT_EQ(d->topIndex(), 120);
    QTest::keyClick(d->LstFood(), Qt::Key_Return);  // a choice closes it too
    ASSERT_FALSE(d->isVisible());
    EXPECT_EQ(h.m.ration[5].Name, "飼料125");
    // Closing by a choice stores the place as well.
    EXPECT_GT(PickerPlace().Width, 0);

    // The main window moving does not move a stored place.
    h.main.move(h.main.pos() + QPoint(50, 50));
    auto again = open();
    EXPECT_EQ(again->pos(), place);
    EXPECT_EQ(again->size(), size);
    EXPECT_EQ(again->topIndex(), 120);
    // indexAt near the viewport's top-left confirms row 120 really is at the top, not only
    // reported so.
    EXPECT_EQ(again->LstFood()->indexAt(QPoint(1, 1)).row(), 120);
    again->reject();
}

// ------------------------------------------------------------------ home mix

class HomeMix : public ::testing::Test {
protected:
    void SetUp() override {
        // A cow description is needed so that Recalculate can produce the mix values.
        h.m.cow.BW = 600;
        h.m.cow.Milk = 30;
        h.m.cow.Fat = 3.8;
        h.m.cow.DairyStage = kMidLateLactation;
        h.m.cow.Nin = kNoPregnancy;
        // Feeds 1 to 5 and 7 are used, so 6 is the first free number and the editor must offer
        // "006".
        for (int k : {1, 2, 3, 4, 5, 7}) SetFeed(h.m, k, "飼料" + std::to_string(k), 80 + k, 40 + k);
        // A ration of two feeds, fed 8 and 10 kg.
        for (int s : {1, 11}) {
            RationSlot& r = h.m.ration[s];
            r.Name = s == 1 ? "乾草" : "配合";
            r.Values[kDM] = s == 1 ? 88 : 87;
            r.Values[kCP] = 10;
            r.Values[kDCP] = 6;
            r.Values[kTDN] = s == 1 ? 50 : 75;
            r.Values[kDE] = 2.2;
            r.Values[kME] = 1.8;
            r.Values[kCa] = 0.5;
            r.Values[kP] = 0.3;
            r.Values[kPrice] = s == 1 ? 60 : 50;
            r.Amount = s == 1 ? 8 : 10;
            r.PackSize = 1;
            r.PackPrice = r.Values[kPrice];
        }
        ASSERT_TRUE(h.activate());
    }
    Host h;
};

TEST_F(HomeMix, OfferedUnderTheFirstFreeNumberAndStored) {
    // The mix is computed on a copy, giving the values the editor should be filled with.
    Model expected = h.m;
    Recalculate(expected);
    ModalDriver driver;
    driver.then([&](QDialog& dlg) {
        FrmFoodEdit& e = AsEditor(dlg);
        EXPECT_EQ(e.LblCode()->text(), U("006"));
        EXPECT_EQ(e.TxtName()->text(), QString());
        // Both sides go through number parsing, the expected side after the "##0.0#" pattern, so
        // the editor's text must match the mix to that precision.
        for (int i = kDM; i <= kPrice; ++i)
            EXPECT_EQ(NumericValue(e.TxtFoodValue(i)->text().toStdString()),
                      NumericValue(FormatPattern(expected.mix[static_cast<std::size_t>(i)], "##0.0#")))
                << i;
        e.TxtName()->setText(U("自家配合"));
        e.CmdChange()->click();
    });
    // Runs the editor modally; the driver's single step names the feed and stores it.
    CreateHomeMixFeed(h.m, &h.main);
    EXPECT_EQ(driver.seen(), 1);
    const FeedRecord& f = h.m.feeds[6];
    EXPECT_EQ(f.Name, "自家配合");
    EXPECT_NEAR(f.Values[kDM], expected.mix[kDM], 0.01);
    EXPECT_NEAR(f.Values[kTDN], expected.mix[kTDN], 0.01);
    EXPECT_NEAR(f.Values[kPrice], expected.mix[kPrice], 0.01);
    // The 60-priced hay has to show in the mix price, so it exceeds the concentrate's 50.
    EXPECT_GT(f.Values[kPrice], 50);
    EXPECT_EQ(h.m.FeedTableModified, 1);
    // Only the first free number is written; the unused record 8 stays empty.
    EXPECT_EQ(h.m.feeds[8].Name, "");
}

TEST_F(HomeMix, CancelLeavesTheFeedListAlone) {
    const Model before = h.m;
    ModalDriver driver;
    // Cancel in the editor is the only step.
    driver.then([](QDialog& dlg) { AsEditor(dlg).CmdCancel()->click(); });
    CreateHomeMixFeed(h.m, &h.main);
    EXPECT_EQ(driver.seen(), 1);
    EXPECT_EQ(h.m.FeedTableModified, 0);
    for (int k = 1; k <= kFeedCount; ++k) EXPECT_EQ(h.m.feeds[k].Name, before.feeds[k].Name) << k;
}

TEST_F(HomeMix, FullListOnlyGetsTheMessage) {
    for (int k = 1; k <= kFeedCount; ++k) SetFeed(h.m, k, "飼料" + std::to_string(k), 80, 40);
    const Model before = h.m;
    // The driver is given no steps, so any editor that opened would fail the test.
    ModalDriver driver;  // no editor expected
    {
        // The responder exists only in this block, for the one call under test.
        ScriptedResponder r;
        r.expectMessage(U("登録できる場所がありません。"), Answer::Ok);
        CreateHomeMixFeed(h.m, &h.main);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].text,
                  U("登録できる場所がありません。\n飼料リストに空きを作れば登録できるようになります。"));
        // The box carries the application's display name as its title, a single OK button and no
        // icon.
        EXPECT_EQ(r.shown()[0].title, QApplication::applicationDisplayName());
        EXPECT_EQ(r.shown()[0].buttons, Buttons::Ok);
        EXPECT_EQ(r.shown()[0].icon, Icon::None);
    }
    // Gives an editor opened late a chance to show up before the driver's count is read.
    QTest::qWait(20);
    EXPECT_EQ(driver.seen(), 0);
    EXPECT_EQ(h.m.FeedTableModified, 0);
    // Record 0, outside the numbered range, is checked as well.
    EXPECT_EQ(h.m.feeds[0].Name, before.feeds[0].Name);
    for (int k = 1; k <= kFeedCount; ++k) EXPECT_EQ(h.m.feeds[k].Name, before.feeds[k].Name) << k;
}

// ------------------------------------------------------------------ prices

class Prices : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.activate()); }

    // Slots `fed` hold a feed; each gets Amount 2, PackSize 1, PackPrice 10.
    void feedSlots(std::initializer_list<int> fed) {
        for (int s : fed) {
            RationSlot& r = h.m.ration[s];
            r.Name = "飼料" + std::to_string(s);
            r.Values[kDM] = 80;
            r.Values[kPrice] = 10;
            r.Amount = 2;
            r.PackSize = 1;
            r.PackPrice = 10;
        }
    }
    void feedAll() {
        // Every slot fed, so any row of the grid can be edited.
        for (int s = 1; s <= kSlotCount; ++s) feedSlots({s});
    }
    std::unique_ptr<FrmKakaku> open() {
        // Recalculated before opening so the model's summary matches the totals the window shows.
        Recalculate(h.m);
        auto d = std::make_unique<FrmKakaku>(h.doc, &h.main);
        EXPECT_TRUE(test::ShowActive(*d));
        return d;
    }
    // Types keys on the focused widget: digits and '.', E Enter, X Esc,
    // U D L R arrows.
    static void type(const char* keys) { test::TypeKeysOnFocus(keys); }
    Host h;
};

TEST_F(Prices, TotalsOfOneFedSlot) {
    RationSlot& r = h.m.ration[4];
    r.Name = "乾草";
    r.Values[kDM] = 88;
    // 10 kg from a 20 kg pack at 1000: 1000 / 20 = 50 per kg and 10 × 50 = 500 per day.
    r.Amount = 10;
    r.PackSize = 20;
    r.PackPrice = 1000;
    auto d = open();
    EXPECT_EQ(d->LblTotalCost()->text(), U("１日 : 500.0円"));
    EXPECT_EQ(d->LblTanka()->text(), U("１kg : 50.0円"));
    EXPECT_FLOAT_EQ(static_cast<float>(h.m.summary[0]), 500.0f);

    // The totals follow a committed price at once.
    Grid& g = *d->GrdCost();
    // Row 4 is slot 4; column 3 is the pack price.
    g.setCurrent(4, 3);
    g.setFocus();
    // A price of 2000 gives 2000 / 20 = 100 per kg and 10 × 100 = 1000 per day.
    type("2000E");
    EXPECT_EQ(d->LblTotalCost()->text(), U("１日 : 1000.0円"));
    EXPECT_EQ(d->LblTanka()->text(), U("１kg : 100.0円"));
    EXPECT_EQ(h.m.summary[0], 1000);
    d->reject();
}

TEST_F(Prices, LayoutAndUnfedSlots) {
    feedSlots({1, 12});
    // A deleted slot keeps its pack fields until the window opens.
    h.m.ration[3].PackSize = 25;
    h.m.ration[3].PackPrice = 800;
    // feedSlots set a pack of 1 at 10; these replace it.
    h.m.ration[12].PackSize = 20;
    h.m.ration[12].PackPrice = 1234.5;
    auto d = open();
    Grid& g = *d->GrdCost();
    EXPECT_EQ(d->windowTitle(), U("飼料価格"));
    // One header row plus 20 slots; the columns are number, name, pack size and price.
    EXPECT_EQ(g.Rows(), 21);
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.TextMatrix(0, 1), U("   飼 料 名"));
    EXPECT_EQ(g.TextMatrix(0, 2), U(" 規格"));
    EXPECT_EQ(g.TextMatrix(0, 3), U(" 価格"));
    EXPECT_EQ(g.TextMatrix(12, 0), U("12"));
    EXPECT_EQ(g.TextMatrix(12, 1), U("飼料12"));
    EXPECT_EQ(g.TextMatrix(12, 2), U("20"));
    EXPECT_EQ(g.TextMatrix(12, 3), U("1234.5"));
    EXPECT_EQ(g.TextMatrix(3, 2), QString());
    EXPECT_EQ(g.TextMatrix(3, 3), QString());
    EXPECT_EQ(h.m.ration[3].PackSize, 0);
    EXPECT_EQ(h.m.ration[3].PackPrice, 0);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.TopRow(), 1);
    // Ten rows fit, so the arrow tests scroll past row 10.
    EXPECT_EQ(g.VisibleRows(), 10);

    // An unfed row cannot be edited, by a digit, Enter or a double click.
    g.setCurrent(3, 2);
    g.setFocus();
    type("5");
    EXPECT_FALSE(d->editing());
    type("E");
    EXPECT_FALSE(d->editing());
    emit g.dblClick();
    EXPECT_FALSE(d->editing());
    // Nor the name column of a fed one.
    g.setCurrent(1, 1);
    type("5");
    EXPECT_FALSE(d->editing());
    EXPECT_EQ(h.m.DesignUnsaved, 0);
    d->reject();
}

TEST_F(Prices, EnterChecksTheTypedValue) {
    struct Case {
        const char* keys;  // typed into an editor opened with Enter
        bool accepted;
        double stored;
    };
    // "0" is accepted while "", "0.0" and "." are refused with a warning; ".5" is taken as 0.5.
    const Case cases[] = {
        {"", false, 0},   {"0.0", false, 0},    {".", false, 0},   {"0", true, 0},
        {"25", true, 25}, {"1.25", true, 1.25}, {".5", true, 0.5},
    };
    for (int col : {2, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "col " << col << " \"" << c.keys << "\"");
            // A fresh model per case, so a stored value from one case cannot leak into the next.
            h.m = Model{};
            feedSlots({2});
            // Distinct starting values, 7 and 70, show which column the editor opened on and that
            // a refusal leaves it in place.
            h.m.ration[2].PackSize = 7;
            h.m.ration[2].PackPrice = 70;
            auto d = open();
            Grid& g = *d->GrdCost();
            g.setCurrent(2, col);
            g.setFocus();
            ScriptedResponder r;
            // The warning is expected only for the refused inputs.
            if (!c.accepted) r.expectMessage(U("不正な値を入力しました。"), Answer::Ok);
            type("E");  // opens the editor with the cell's text selected
            ASSERT_TRUE(d->editing());
            EXPECT_EQ(d->TxtInput()->text(), col == 2 ? U("7") : U("70"));
            EXPECT_EQ(d->TxtInput()->selectedText(), d->TxtInput()->text());
            // Backspace empties the selected text, then the keys.
            QTest::keyClick(d->TxtInput(), Qt::Key_Backspace);
            type(c.keys);
            type("E");
            const double field = col == 2 ? h.m.ration[2].PackSize : h.m.ration[2].PackPrice;
            if (c.accepted) {
                EXPECT_FALSE(d->editing());
                EXPECT_FALSE(d->TxtInput()->isVisible());
                EXPECT_EQ(field, c.stored);
                // The cell shows the stored number as PlainDouble formats it, e.g. "1.25".
                EXPECT_EQ(g.TextMatrix(2, col), U(PlainDouble(c.stored)));
                EXPECT_EQ(h.m.DesignUnsaved, 1);
                // An accepted value hands focus back to the grid.
                EXPECT_EQ(QApplication::focusWidget(), &g);
            } else {
                ASSERT_EQ(r.shown().size(), 1u);
                EXPECT_EQ(r.shown()[0].title, U("注意"));
                EXPECT_EQ(r.shown()[0].icon, Icon::None);
                EXPECT_TRUE(d->editing());
                EXPECT_TRUE(d->TxtInput()->isVisible());
                // A refusal keeps the editor open with its text selected again and the field
                // unchanged.
                EXPECT_EQ(d->TxtInput()->selectedText(), d->TxtInput()->text());
                EXPECT_EQ(field, col == 2 ? 7 : 70);
                EXPECT_EQ(h.m.DesignUnsaved, 0);
            }
            d->reject();
        }
    }
}

TEST_F(Prices, PricesOfADesignShowTheirTextAndSurviveConfirming) {
    feedSlots({2});
    // As a design read leaves them: singles, marked so.
    RationSlot& r = h.m.ration[2];
    // Single-precision values whose double widening is not exactly 20.5 and 36.3 in the second
    // case, so the Single marks decide how the cells show them.
    r.PackSize = 20.5f;
    r.PackPrice = 36.3f;
    r.Single.set(kPackSizeColumn);
    r.Single.set(kPackPriceColumn);
    auto d = open();
    Grid& g = *d->GrdCost();
    EXPECT_EQ(g.TextMatrix(2, 2), U("20.5"));
    EXPECT_EQ(g.TextMatrix(2, 3), U("36.3"));
    g.setCurrent(2, 3);
    g.setFocus();
    type("E");  // the editor opens with the cell's text
    ASSERT_TRUE(d->editing());
    EXPECT_EQ(d->TxtInput()->text(), U("36.3"));
    // Confirming unchanged text must keep the stored float, not replace it by a value parsed from
    // the text.
    type("E");  // and confirms it unchanged
    EXPECT_FALSE(d->editing());
    EXPECT_EQ(r.PackPrice, 36.3f);
    EXPECT_EQ(g.TextMatrix(2, 3), U("36.3"));
    d->reject();
}

TEST_F(Prices, ArrowsCommitAndMoveWithScrolling) {
    struct Case {
        const char* label;
        int row, col, top;  // start: cell and first visible row
        const char* keys;   // typed after the first digit
        int endRow, endCol, endTop;
    };
    // With ten rows visible, moving down from row 10 with row 1 on top scrolls the top to 2, and
    // moving up from a top row of 11 scrolls it to 10; rows 1 and 20 and the last column hold
    // still.
    const Case cases[] = {
        {"down from the last visible row", 10, 2, 1, "D", 11, 2, 2},
        {"down inside the page", 4, 3, 1, "D", 5, 3, 1},
        {"up from the top visible row", 11, 3, 11, "U", 10, 3, 10},
        {"up inside the page", 15, 2, 11, "U", 14, 2, 11},
        {"up on row 1 stays", 1, 2, 1, "U", 1, 2, 1},
        {"down on row 20 stays", 20, 3, 11, "D", 20, 3, 11},
        {"right at the end", 6, 2, 1, "R", 6, 3, 1},
        {"right from the price column stays", 6, 3, 1, "R", 6, 3, 1},
        {"left at the start", 6, 3, 1, "LL", 6, 2, 1},
        {"left from the size column", 6, 2, 1, "LL", 6, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        h.m = Model{};
        feedAll();
        auto d = open();
        Grid& g = *d->GrdCost();
        g.setTopRow(c.top);
        g.setCurrent(c.row, c.col);
        g.setFocus();
        // A digit opens the editor already holding that digit.
        type("4");
        ASSERT_TRUE(d->editing());
        EXPECT_EQ(d->TxtInput()->text(), U("4"));
        type(c.keys);
        EXPECT_FALSE(d->editing());
        const RationSlot& s = h.m.ration[c.row];
        // Whatever the arrow, the typed 4 is stored in the column being edited before the cursor
        // moves.
        EXPECT_EQ(c.col == 2 ? s.PackSize : s.PackPrice, 4);
        EXPECT_EQ(g.TextMatrix(c.row, c.col), U("4"));
        EXPECT_EQ(h.m.DesignUnsaved, 1);
        EXPECT_EQ(g.Row(), c.endRow);
        EXPECT_EQ(g.Col(), c.endCol);
        EXPECT_EQ(g.TopRow(), c.endTop);
        d->reject();
    }
}

TEST_F(Prices, EscapeCancelsAndLeavingStoresWithoutTheCheck) {
    feedSlots({1, 2});
    auto d = open();
    Grid& g = *d->GrdCost();
    g.setCurrent(1, 2);
    g.setFocus();
    // Escape drops the typed 9, leaving the pack size of 1 from feedSlots and the design saved.
    type("9X");
    EXPECT_FALSE(d->editing());
    EXPECT_EQ(h.m.ration[1].PackSize, 1);
    EXPECT_EQ(g.TextMatrix(1, 2), U("1"));
    EXPECT_EQ(h.m.DesignUnsaved, 0);

    // Leaving by a click elsewhere stores even a value Enter refuses.
    g.setCurrent(2, 3);
    type("0.0");
    ASSERT_TRUE(d->editing());
    // Moving focus away commits without the Enter check, so "0.0", which Enter refuses, is stored
    // as 0.
    d->CmdCancel()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(d->editing());
    EXPECT_EQ(h.m.ration[2].PackPrice, 0);
    EXPECT_EQ(h.m.DesignUnsaved, 1);
    d->reject();
}

TEST_F(Prices, ClosingTakesOverThePricePerKg) {
    // Slot 1: 1000 yen for 20 kg; slot 2 gets unit size 0 typed; slot 3 is
    // left as it is; slot 4 is edited and the window closed while editing.
    feedSlots({1, 2, 3, 4});
    h.m.ration[1].PackSize = 20;
    h.m.ration[1].PackPrice = 1000;
    h.m.ration[1].Amount = 10;
    h.m.ration[3].PackSize = 3;
    h.m.ration[3].PackPrice = 100;
    auto d = open();
    Grid& g = *d->GrdCost();
    g.setCurrent(2, 2);
    g.setFocus();
    // A pack size of 0 is accepted by Enter.
    type("0E");
    EXPECT_EQ(h.m.ration[2].PackSize, 0);
    g.setCurrent(4, 3);
    type("47.25");
    ASSERT_TRUE(d->editing());
    // Rejecting while the editor is open still commits the pending 47.25 before the prices are
    // taken over.
    d->reject();
    EXPECT_FALSE(d->editing());
    // Price per kg is pack price over pack size: 1000 / 20 = 50; size 0 gives 0; 100 / 3 is kept
    // as 33.3; 47.25 / 1 is kept as 47.2.
    EXPECT_EQ(h.m.ration[1].Values[kPrice], 50);
    EXPECT_EQ(h.m.ration[2].Values[kPrice], 0);
    EXPECT_NEAR(h.m.ration[3].Values[kPrice], 33.3, 1e-9);
    EXPECT_NEAR(h.m.ration[4].Values[kPrice], 47.2, 1e-9);  // halves to even
    EXPECT_EQ(h.m.ration[4].PackPrice, 47.25);
    // Slot 2 no longer costs anything.
    EXPECT_FLOAT_EQ(ComputeDailyCost(h.m), static_cast<float>(500 + 2 * 100.0 / 3 + 2 * 47.25));
}

TEST_F(Prices, EscapeOnTheGridCloses) {
    feedSlots({1});
    h.m.ration[1].PackSize = 4;
    h.m.ration[1].PackPrice = 10;
    auto d = open();
    d->GrdCost()->setFocus();
    // Escape with no editor open closes the window, taking over 10 / 4 = 2.5 per kg.
    type("X");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(h.m.ration[1].Values[kPrice], 2.5);
}

// ------------------------------------------------------------------ the main window's entries

class RationWindowsOnMain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The working directory is changed to the temporary one and restored in TearDown.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        PickerPlace() = PickerWindowPlace{};
        Settings s;
        ApplyFirstRunValues(s);
        // Settings point the feed and design files into the temporary directory before startup
        // reads them.
        s.FoodFile = dir.filePath("feeds.mvf").toStdString();
        s.SekkeiFile = dir.filePath("designs.mvp").toStdString();
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
        Model src;
        // The feed file holds feeds 1 to 8 with the same values SetFeed gives, so feed 3 costs 43.
        for (int k = 1; k <= 8; ++k) SetFeed(src, k, "飼料" + std::to_string(k), 80 + k, 40 + k);
        ASSERT_TRUE(SaveFile(s.FoodFile, FormatFeedFile(src.feeds)));
        main = StartUp(m, dir.path(), dir.path());
        ASSERT_TRUE(main);
        // A disabled MnuCost is taken to mean the ration windows are not hooked to the main window
        // yet.
        if (!main->action("MnuCost")->isEnabled()) ConnectRationWindows(*main);
    }
    void TearDown() override {
        // The main window goes first, before the working directory it started in is restored.
        main.reset();
        QDir::setCurrent(oldCwd);
    }

    QTemporaryDir dir;
    QString oldCwd;
    Model m;
    std::unique_ptr<FrmMain> main;
};

TEST_F(RationWindowsOnMain, PickerFromTheSlotColumnFillsTheSlotAndTheGrids) {
    RationGrids& grids = *main->rationGrids();
    // Row 2 of the second grid is slot 13 here, as the caption the driver checks shows.
    Grid& g2 = *grids.grdKyuyo(2);
    int refreshes = 0;
    main->addRefreshHook([&] { ++refreshes; });
    ModalDriver driver;
    driver.then([&](QDialog& dlg) {
        auto* picker = qobject_cast<FrmKyuyo*>(&dlg);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), U("給与飼料操作(13)"));
        // Row 2 is feed 3, whose price of 43 becomes the pack price.
        picker->LstFood()->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
        picker->MnuSelect()->trigger();
    });
    const QPoint cell = g2.visualRect(g2.model()->index(2, 0)).center();
    // Single click, then double click on the slot cell, which opens the picker modally for that
    // slot.
    QTest::mouseClick(g2.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g2.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(driver.seen(), 1);
    EXPECT_EQ(main->document().windows().CurrentRationSlot, 13);
    EXPECT_EQ(m.ration[13].Name, "飼料3");
    EXPECT_EQ(m.ration[13].PackPrice, 43);
    EXPECT_EQ(m.DesignUnsaved, 1);
    EXPECT_EQ(g2.TextMatrix(2, 1), U("飼料3"));
    // The choice redraws the main window's grids, shown by the hook and the new name in the cell.
    EXPECT_GE(refreshes, 1);
}

TEST_F(RationWindowsOnMain, ClosingThePricesRefreshesResultsWithoutRecalculating) {
    m.ration[2].Name = "乾草";
    m.ration[2].Values[kDM] = 88;
    m.ration[2].Amount = 10;
    m.ration[2].PackSize = 1;
    m.ration[2].PackPrice = 10;
    main->recalculateAndRefresh();
    int refreshes = 0;
    main->addRefreshHook([&] { ++refreshes; });
    // A result no calculation would leave in place.
    const double marker = 12345.5;
    // A result no calculation would leave, so it survives only if closing the prices window
    // refreshes without recalculating.
    m.balance.at(nCP, kRequirement) = marker;
    ModalDriver driver;
    driver.then([&](QDialog& dlg) {
        auto* prices = qobject_cast<FrmKakaku*>(&dlg);
        ASSERT_NE(prices, nullptr);
        Grid& g = *prices->GrdCost();
        g.setCurrent(2, 2);
        // Signals are emitted directly instead of typing keys: a double click opens the editor,
        // enterPressed commits it.
        emit g.dblClick();
        prices->TxtInput()->setText(U("20"));
        emit prices->TxtInput()->enterPressed();
        g.setCurrent(2, 3);
        emit g.dblClick();
        prices->TxtInput()->setText(U("1000"));
        emit prices->TxtInput()->enterPressed();
        // A pack of 20 at 1000 gives 50 per kg, and 10 kg a day costs 500 once the window closes.
        prices->CmdCancel()->click();
    });
    main->action("MnuCost")->trigger();
    EXPECT_EQ(driver.seen(), 1);
    // Closing refreshes the main window once.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(m.balance.at(nCP, kRequirement), marker);
    EXPECT_EQ(m.summary[0], 500);
    EXPECT_EQ(m.ration[2].Values[kPrice], 50);
    EXPECT_EQ(m.DesignUnsaved, 1);
}

TEST_F(RationWindowsOnMain, HomeMixFromTheFileMenu) {
    // Slot 1 is emptied first, then holds a single feed for the mix.
    m.ration[1] = RationSlot{};
    m.ration[1].Name = "乾草";
    m.ration[1].Values[kDM] = 88;
    m.ration[1].Values[kTDN] = 55;
    m.ration[1].Amount = 10;
    ModalDriver driver;
    driver.then([](QDialog& dlg) {
        FrmFoodEdit& e = AsEditor(dlg);
        // Feeds 1 to 8 come from the file, so 9 is the first free number.
        EXPECT_EQ(e.LblCode()->text(), U("009"));
        e.CmdCancel()->click();
    });
    main->action("MnuTMR")->trigger();
    EXPECT_EQ(driver.seen(), 1);
    EXPECT_EQ(m.FeedTableModified, 0);
}

TEST_F(Picker, SearchFiltersTheListAndEnterChoosesTheFeedFound) {
    auto d = open();
    d->TxtSearch()->setFocus();
    // Half-width kana typed in the search box must find the feed stored in full-width kana,
    // leaving one visible entry, row 8, selected as feed 9.
    d->TxtSearch()->setText(U("ﾋﾞｰﾄﾊﾟﾙﾌﾟ"));
    QListWidget* l = d->LstFood();
    int shown = 0;
    for (int row = 0; row < l->count(); ++row) shown += l->isRowHidden(row) ? 0 : 1;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(l->isRowHidden(8));
    EXPECT_EQ(d->selectedFeed(), 9);
    // Return in the search box chooses the feed found, writing it into slot 5 and accepting the
    // picker.
    QTest::keyClick(d->TxtSearch(), Qt::Key_Return);
    EXPECT_EQ(h.m.ration[5].Name, "ビートパルプ");
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

}  // namespace
