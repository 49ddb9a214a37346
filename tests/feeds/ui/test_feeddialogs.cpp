// The feed selection dialog, the feed editor and the feed display, driven by
// keys and clicks; message boxes answered by the scripted responder, nested
// modal windows by queued actions.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "engine/feedops.h"
#include "engine/rationedit.h"
#include "engine/ui/document.h"
#include "engine/ui/frmcowmvs.h"
#include "feeds/ui/feedsearchbox.h"
#include "feeds/ui/frmfoodedit.h"
#include "feeds/ui/frmfoodselect.h"
#include "platform/numtext.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/twips.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ModalDriver;
using mavrel::test::ScriptedResponder;
using mavrel::test::ShowActive;

namespace {

// Source literals are UTF-8, so the Japanese texts need fromUtf8 to compare equal with what the
// widgets hold.
QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

// Every column from kDM to kPrice first gets 1 + its index, so columns hold different nonzero
// values; then DM and price are overwritten with the figures given.
void SetFeed(Model& m, int k, const char* name, double dm, double price) {
    FeedRecord& f = m.feeds[k];
    f.Name = name;
    for (int c = kDM; c <= kPrice; ++c) f.Values[c] = 1 + c;
    f.Values[kDM] = dm;
    f.Values[kPrice] = price;
}

// Only codes 1, 6, 7, 8, 12 and 300 are filled, which leaves free codes such as 150 and puts a
// feed at both ends of the 300-entry list.
void FillFeeds(Model& m) {
    SetFeed(m, 1, "チモシー乾草", 88, 45);
    SetFeed(m, 6, "大豆粕", 88.3, 80);
    SetFeed(m, 7, "ビートパルプ", 87.5, 52.5);
    SetFeed(m, 8, "  ", 10, 1);  // blanks only
    SetFeed(m, 12, "圧ぺんとうもろこし", 86, 48);
    SetFeed(m, 300, "最後の飼料", 90, 60);
}

// Replaces a box's text as typed.
void Retype(QLineEdit* box, const QString& text) {
    // Clearing by selection and Backspace, then typing, sends the text through the box's own key
    // handling, as a user's typing would; a plain setText would skip it.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// ------------------------------------------------------------------ selection

struct FeedSelection : ::testing::Test {
    ScriptedResponder guard{false};  // a message nobody expected fails instead of blocking
    // The dialogs take this widget as parent, and their placement is measured from it.
    QWidget mainWindow;
    // Model and Document sit behind pointers so MovingFeedsUpAndDown can replace both between its
    // cases.
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::unique_ptr<Document> doc = std::make_unique<Document>(*m);
    std::unique_ptr<FrmFoodSelect> dlg;

    // The remembered feed position is static on FrmFoodSelect, so it is reset to keep one test's
    // last row from reaching the next.
    void SetUp() override {
        FillFeeds(*m);
        FrmFoodSelect::SetRememberedFeedIndex(0);
    }
    void open() {
        // Each call builds a new dialog; assigning to dlg destroys the one opened before.
        dlg = std::make_unique<FrmFoodSelect>(*doc, &mainWindow);
        ASSERT_TRUE(ShowActive(*dlg));
    }
    bool enabled(QPushButton* b) const { return b->isEnabled(); }
    // Slots and codes count from 1 while list rows count from 0, hence the minus one.
    QString rationEntry(int s) const { return dlg->LstKyuyo()->item(s - 1)->text(); }
    QString feedEntry(int k) const { return dlg->LstFood()->item(k - 1)->text(); }
};

TEST_F(FeedSelection, ListsAndTheRememberedPosition) {
    m->ration[3].Name = "前の飼料";
    open();
    EXPECT_EQ(dlg->LstFood()->count(), 300);
    EXPECT_EQ(dlg->LstKyuyo()->count(), 20);
    EXPECT_EQ(feedEntry(7), U("007 ビートパルプ"));
    // Entries are the zero-padded code and the name, so an empty code 150 reads "150 " with a
    // trailing blank.
    EXPECT_EQ(feedEntry(150), U("150 "));
    EXPECT_EQ(rationEntry(3), U("03 前の飼料"));
    EXPECT_EQ(rationEntry(20), U("20 "));

    enum class Close { Button, Escape, CloseBox };
    // Each close method starts at another row (40, 90, 140) so a row remembered from the previous
    // pass cannot pass the check.
    int row = 40;
    for (Close how : {Close::Button, Close::Escape, Close::CloseBox}) {
        dlg->LstFood()->setFocus();
        dlg->LstFood()->setCurrentRow(row);
        // Moving the current row writes the code box with row + 1.
        EXPECT_EQ(dlg->TxtCode()->text(), QString::number(row + 1));
        switch (how) {
            case Close::Button:
                QTest::mouseClick(dlg->CmdCancel(), Qt::LeftButton);
                break;
            case Close::Escape:
                QTest::keyClick(dlg->LstFood(), Qt::Key_Escape);
                break;
            case Close::CloseBox:
                dlg->close();
                break;
        }
        ASSERT_FALSE(dlg->isVisible());
        open();
        // Reopening restores the list row, but the code box starts empty and the three buttons
        // start disabled.
        EXPECT_EQ(dlg->LstFood()->currentRow(), row);
        EXPECT_TRUE(dlg->TxtCode()->text().isEmpty());
        EXPECT_FALSE(enabled(dlg->CmdEdit()));
        EXPECT_FALSE(enabled(dlg->CmdSelect()));
        EXPECT_FALSE(enabled(dlg->CmdDelete()));
        row += 50;
    }
}

TEST_F(FeedSelection, ButtonsFollowTheBoxes) {
    struct Case {
        const char *code, *number;
        bool edit, select, del;
        int feedRow, rationRow;  // -1: not moved by the boxes
    };
    const Case cases[] = {
        {"12", "5", true, true, true, 11, 4},
        {"", "5", false, false, true, -1, 4},
        {"12", "", true, false, false, 11, -1},
        {"150", "5", true, false, true, 149, 4},  // an empty feed slot can be edited, not chosen
        {"8", "5", true, false, true, 7, 4},      // a name of blanks is no feed
        {"301", "20", false, false, true, -1, 19},
        {"300", "21", true, false, false, 299, -1},
        {"0", "0", false, false, false, -1, -1},
    };
    // Code 301 and number 21 lie above their ranges of 1-300 and 1-20, so they neither move a list
    // nor enable the buttons that need them; "0" counts as no entry at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " / " << c.number);
        open();
        dlg->TxtNumber()->setText(U(c.number));
        dlg->TxtCode()->setText(U(c.code));
        EXPECT_EQ(enabled(dlg->CmdEdit()), c.edit);
        EXPECT_EQ(enabled(dlg->CmdSelect()), c.select);
        EXPECT_EQ(enabled(dlg->CmdDelete()), c.del);
        if (c.feedRow >= 0) {
            EXPECT_EQ(dlg->LstFood()->currentRow(), c.feedRow);
        }
        if (c.rationRow >= 0) {
            EXPECT_EQ(dlg->LstKyuyo()->currentRow(), c.rationRow);
        }
        // The dialog is closed before the next case opens a new one.
        dlg->reject();
    }
}

TEST_F(FeedSelection, LeadingZerosBecomeThePlainNumber) {
    open();
    Retype(dlg->TxtCode(), "012");
    // Typing "012" leaves the plain "12" in the box and selects row 11.
    EXPECT_EQ(dlg->TxtCode()->text(), "12");
    EXPECT_EQ(dlg->LstFood()->currentRow(), 11);
    dlg->LstKyuyo()->setCurrentRow(6);  // selecting an entry writes the box
    EXPECT_EQ(dlg->TxtNumber()->text(), "7");
}

// The check runs when focus leaves the box: only values above 300 or 20 raise the message, while 0
// and an empty box pass silently.
TEST_F(FeedSelection, LeavingABoxAboveItsRange) {
    struct Case {
        bool codeBox;
        const char* typed;
        const char* message;  // empty: passes silently
    };
    const Case cases[] = {
        {true, "301", "1-300 の値を入力して下さい。"},
        {true, "300", ""},
        {true, "0", ""},
        {true, "", ""},
        {false, "21", "1-20 の値を入力して下さい。"},
        {false, "20", ""},
        {false, "99", "1-20 の値を入力して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open();
        EntryBox* box = c.codeBox ? dlg->TxtCode() : dlg->TxtNumber();
        EntryBox* other = c.codeBox ? dlg->TxtNumber() : dlg->TxtCode();
        Retype(box, U(c.typed));
        // The responder is made after typing, so only the message raised by leaving the box is
        // counted.
        ScriptedResponder r;
        if (*c.message) r.expectMessage(U(c.message), Answer::Ok);
        other->setFocus();
        // After a refusal the focus goes back into the box that was refused, and in every case the
        // dialog stays open.
        if (*c.message) {
            ASSERT_EQ(r.shown().size(), 1u);
            EXPECT_EQ(r.shown()[0].title, U("注意!"));
            EXPECT_EQ(r.shown()[0].buttons, Buttons::Ok);
            EXPECT_EQ(r.shown()[0].icon, Icon::None);
            EXPECT_TRUE(box->hasFocus());
        } else {
            EXPECT_TRUE(other->hasFocus());
        }
        EXPECT_TRUE(dlg->isVisible());
    }
}

TEST_F(FeedSelection, SelectPutsTheFeedIntoTheSlot) {
    enum class How { Enter, Button, DoubleClick };
    for (How how : {How::Enter, How::Button, How::DoubleClick}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Slot 5 and the unsaved flag are reset in each pass because every way of choosing writes
        // them.
        m->DesignUnsaved = 0;
        m->ration[5] = RationSlot{};
        m->ration[5].Name = "前の飼料";
        m->ration[5].Amount = 4;
        m->ration[5].PackSize = 20;
        open();
        Retype(dlg->TxtNumber(), "5");
        Retype(dlg->TxtCode(), "12");
        switch (how) {
            case How::Enter:
                QTest::keyClick(dlg->TxtCode(), Qt::Key_Return);
                break;
            case How::Button:
                QTest::mouseClick(dlg->CmdSelect(), Qt::LeftButton);
                break;
            case How::DoubleClick: {
                QListWidget* list = dlg->LstKyuyo();
                // Forcing the layout gives the item a valid rectangle before the list has ever
                // been painted.
                list->doItemsLayout();
                const QRect r = list->visualItemRect(list->item(4));
                ASSERT_TRUE(r.isValid());
                // A double click arrives as a click followed by the double click.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
                break;
            }
        }
        // Choosing copies the feed's name and values into the slot, sets Amount to 0 and PackSize
        // to 1, and takes PackPrice from the feed's price (48 for code 12).
        const RationSlot& s = m->ration[5];
        EXPECT_EQ(s.Name, m->feeds[12].Name);
        EXPECT_EQ(s.Amount, 0);
        EXPECT_EQ(s.PackSize, 1);
        EXPECT_EQ(s.PackPrice, 48);
        EXPECT_EQ(s.Values[kDM], 86);
        EXPECT_EQ(m->DesignUnsaved, 1);
        EXPECT_EQ(rationEntry(5), U("05 圧ぺんとうもろこし"));
        EXPECT_TRUE(dlg->isVisible());  // the dialog stays open
    }
}

// Refused cases: an empty code (150), a name of blanks (8), no number, number 0 and no code; Enter
// must then fill no slot and leave the design unchanged.
TEST_F(FeedSelection, SelectRefusesEmptyFeedsAndMissingNumbers) {
    struct Case {
        const char *code, *number;
    };
    for (const Case c : {Case{"150", "5"}, Case{"8", "5"}, Case{"12", ""}, Case{"12", "0"}, Case{"", "5"}}) {
        SCOPED_TRACE(testing::Message() << c.code << " / " << c.number);
        m->DesignUnsaved = 0;
        open();
        Retype(dlg->TxtNumber(), U(c.number));
        Retype(dlg->TxtCode(), U(c.code));
        QTest::keyClick(dlg->TxtCode(), Qt::Key_Return);
        // Every slot is checked, as a refused choice with no valid number names no slot.
        for (int s = 1; s <= kSlotCount; ++s) EXPECT_FALSE(m->ration[s].used()) << s;
        EXPECT_EQ(m->DesignUnsaved, 0);
    }
}

// Cancel runs before OK, and the slot is rebuilt in each pass, so Cancel is seen to leave the full
// slot as it was.
TEST_F(FeedSelection, DeleteEmptiesTheSlotWithItsPrices) {
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        SCOPED_TRACE(answer == Answer::Ok ? "OK" : "Cancel");
        ASSERT_TRUE(m->feeds[7].used());
        m->ration[5] = RationSlot{};
        m->ration[5].Name = "ビートパルプ";
        m->ration[5].Values[kDM] = 87.5;
        m->ration[5].Amount = 2;
        m->ration[5].PackSize = 20;
        m->ration[5].PackPrice = 1000;
        m->DesignUnsaved = 0;
        // CurrentRationSlot starts at 1 and reads 5 afterwards whatever the answer, so pressing
        // Delete moves it before the question is asked.
        doc->windows().CurrentRationSlot = 1;
        open();
        Retype(dlg->TxtNumber(), "05");
        ScriptedResponder r;
        r.expectMessage(U(" 番の給与飼料を削除します。"), answer);
        QTest::mouseClick(dlg->CmdDelete(), Qt::LeftButton);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].text, U("5 番の給与飼料を削除します。"));  // the box reads 5 by then
        EXPECT_EQ(r.shown()[0].title, U("削　除"));
        EXPECT_EQ(r.shown()[0].buttons, Buttons::OkCancel);
        EXPECT_EQ(r.shown()[0].icon, Icon::Question);
        EXPECT_EQ(doc->windows().CurrentRationSlot, 5);
        const RationSlot& s = m->ration[5];
        if (answer == Answer::Ok) {
            EXPECT_FALSE(s.used());
            EXPECT_EQ(s.Values[kDM], 0);
            EXPECT_EQ(s.Amount, 0);
            EXPECT_EQ(s.PackSize, 0);
            EXPECT_EQ(s.PackPrice, 0);
            // An emptied entry reads "05" with no trailing blank, unlike the "20 " of a slot that
            // was never filled.
            EXPECT_EQ(rationEntry(5), "05");
        } else {
            EXPECT_EQ(s.Name, "ビートパルプ");
            EXPECT_EQ(s.PackPrice, 1000);
        }
        // Emptying a slot changes the design as much as filling one does.
        EXPECT_EQ(m->DesignUnsaved, answer == Answer::Ok ? 1 : 0);
        EXPECT_TRUE(m->feeds[7].used());  // the feed list is not touched
    }
}

TEST_F(FeedSelection, ClearEmptiesTheWholeRation) {
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        SCOPED_TRACE(answer == Answer::Ok ? "OK" : "Cancel");
        // Slots at both ends and on each side of the middle are filled, so the check covers the
        // whole range.
        for (int s : {1, 10, 11, 20}) {
            m->ration[s] = RationSlot{};
            m->ration[s].Name = "飼料";
            m->ration[s].PackSize = 5;
        }
        m->DesignUnsaved = 0;
        open();
        Retype(dlg->TxtNumber(), "9");
        ScriptedResponder r;
        r.expectMessage(U("給与飼料を全部削除します。"), answer);
        QTest::mouseClick(dlg->CmdAllDelete(), Qt::LeftButton);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, U("全削除"));
        for (int s : {1, 10, 11, 20}) {
            EXPECT_EQ(m->ration[s].used(), answer != Answer::Ok) << s;
            EXPECT_EQ(m->ration[s].PackSize, answer == Answer::Ok ? 0 : 5) << s;
        }
        EXPECT_EQ(rationEntry(11), answer == Answer::Ok ? U("11") : U("11 飼料"));
        // On OK the number box goes back to 1; on Cancel it keeps the 9 typed.
        EXPECT_EQ(dlg->TxtNumber()->text(), answer == Answer::Ok ? U("1") : U("9"));
        EXPECT_EQ(m->DesignUnsaved, answer == Answer::Ok ? 1 : 0);
    }
}

TEST_F(FeedSelection, MovingFeedsUpAndDown) {
    struct Case {
        const char* what;
        int from;
        bool up;
        bool byKey;  // Shift+arrow in the feed list
        int to;      // 0: nothing moves
    };
    const Case cases[] = {
        {"▲ on 7", 7, true, false, 6},       {"▼ on 7", 7, false, false, 8},
        {"Shift+Up on 7", 7, true, true, 6}, {"Shift+Down on 12", 12, false, true, 13},
        {"▲ on 1", 1, true, false, 0},       {"▼ on 300", 300, false, false, 0},
        {"Shift+Up on 1", 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog is destroyed before the model and document it was built on are replaced.
        dlg.reset();
        auto fresh = std::make_unique<Model>();
        FillFeeds(*fresh);
        m = std::move(fresh);
        doc = std::make_unique<Document>(*m);
        // Feed 7 goes into ration slot 2 so the test can show that moving feeds leaves the slot's
        // copy alone.
        ASSERT_TRUE(PutFeedInSlot(*m, 7, 2));
        const RationSlot slotBefore = m->ration[2];
        const FeedRecord moved = m->feeds[c.from];
        // When nothing moves (to is 0), from is used as the neighbour so that code 0 is never
        // read.
        const int neighbour = c.to ? c.to : c.from;
        const FeedRecord other = m->feeds[neighbour];
        // The flag is cleared so that only the move can set it.
        m->FeedTableModified = 0;
        open();
        QListWidget* list = dlg->LstFood();
        list->setFocus();
        list->setCurrentRow(c.from - 1);
        if (c.byKey)
            QTest::keyClick(list, c.up ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
        else
            QTest::mouseClick(dlg->CmdMove(c.up ? 0 : 1), Qt::LeftButton);
        // Moving code 1 up or code 300 down does nothing: the list, the flag and the selection
        // stay as they were.
        if (c.to == 0) {
            EXPECT_EQ(m->FeedTableModified, 0);
            EXPECT_EQ(m->feeds[c.from].Name, moved.Name);
            EXPECT_EQ(list->currentRow(), c.from - 1);
            continue;
        }
        EXPECT_EQ(m->FeedTableModified, 1);
        EXPECT_EQ(m->feeds[c.to].Name, moved.Name);
        EXPECT_EQ(m->feeds[c.to].Values[kPrice], moved.Values[kPrice]);
        EXPECT_EQ(m->feeds[c.from].Name, other.Name);
        EXPECT_EQ(list->currentRow(), c.to - 1);  // the selection goes with the feed
        EXPECT_EQ(dlg->TxtCode()->text(), QString::number(c.to));
        // FormatPattern with "000" pads the code to three digits, so 7 gives "007".
        EXPECT_EQ(feedEntry(c.to), U(FormatPattern(c.to, "000") + " " + moved.Name));
        EXPECT_EQ(feedEntry(c.from), U(FormatPattern(c.from, "000") + " " + other.Name));
        EXPECT_EQ(m->ration[2].Name, slotBefore.Name);  // the ration keeps its copy
        EXPECT_EQ(m->ration[2].Values, slotBefore.Values);
    }
}

TEST_F(FeedSelection, EditCreatesAFeedAtAFreeCode) {
    open();
    Retype(dlg->TxtCode(), "150");
    ASSERT_TRUE(dlg->CmdEdit()->isEnabled());
    // The editor opens modally and the click on Edit does not return until it closes, so the
    // action that fills and closes it must be queued before the click.
    ModalDriver modal;
    modal.then([](QDialog& d) {
        // The cast to a reference throws if the modal window is not the editor.
        auto& editor = dynamic_cast<FrmFoodEdit&>(d);
        EXPECT_EQ(editor.LblCode()->text(), "150");
        EXPECT_TRUE(editor.TxtFoodValue(kDM)->text().isEmpty());  // a free slot opens empty
        editor.TxtName()->setText(U("新しい飼料"));
        editor.TxtFoodValue(kDM)->setText("85");
        editor.TxtFoodValue(kPrice)->setText("70");
        QTest::mouseClick(editor.CmdChange(), Qt::LeftButton);
    });
    QTest::mouseClick(dlg->CmdEdit(), Qt::LeftButton);
    EXPECT_EQ(m->feeds[150].Name, "新しい飼料");
    EXPECT_EQ(m->feeds[150].Values[kDM], 85);
    EXPECT_EQ(m->FeedTableModified, 1);
    EXPECT_EQ(feedEntry(150), U("150 新しい飼料"));
    // The list selects the new feed, at row 149 for code 150.
    EXPECT_EQ(dlg->LstFood()->currentRow(), 149);
    EXPECT_TRUE(dlg->CmdEdit()->isEnabled());
    // Now a feed: with a number it can be chosen.
    Retype(dlg->TxtNumber(), "3");
    EXPECT_TRUE(dlg->CmdSelect()->isEnabled());
}

// ------------------------------------------------------------------ editor

struct FeedEditor : ::testing::Test {
    ScriptedResponder guard{false};
    QWidget mainWindow;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::unique_ptr<FrmFoodEdit> dlg;

    void SetUp() override { FillFeeds(*m); }
    void open(int feed) {
        // The editor shows the scratch record, so the feed must be copied there before the editor
        // is built.
        ASSERT_TRUE(CopyFeedToScratch(*m, feed));
        dlg = std::make_unique<FrmFoodEdit>(*m, &mainWindow);
        ASSERT_TRUE(ShowActive(*dlg));
    }
};

// Trailing blanks of the name are dropped both in the box and in the stored name; Ca shows two
// decimals (0.127 as "0.13") and DE one ("3" as "3.0").
TEST_F(FeedEditor, ShowsTheFeedAndStoresItAsShown) {
    m->feeds[7].Name = "ビートパルプ  ";
    m->feeds[7].Values[kCa] = 0.127;
    m->feeds[7].Values[kDE] = 3;
    open(7);
    EXPECT_EQ(dlg->LblCode()->text(), "007");
    EXPECT_EQ(dlg->TxtName()->text(), U("ビートパルプ"));
    EXPECT_EQ(dlg->TxtFoodValue(kDM)->text(), "87.5");
    EXPECT_EQ(dlg->TxtFoodValue(kCa)->text(), "0.13");
    EXPECT_EQ(dlg->TxtFoodValue(kDE)->text(), "3.0");
    EXPECT_EQ(dlg->TxtFoodValue(kPrice)->text(), "52.5");
    QTest::mouseClick(dlg->CmdChange(), Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(m->feeds[7].Name, "ビートパルプ");
    EXPECT_EQ(m->feeds[7].Values[kCa], 0.127);  // untouched: the stored value, not the box's 0.13
    EXPECT_EQ(m->FeedTableModified, 1);
}

// Update stores what the user changed and nothing else: a box left as it
// opened keeps the stored value, and its precision, exactly.
TEST_F(FeedEditor, UpdateKeepsTheValuesOfUntouchedBoxes) {
    FeedRecord& f = m->feeds[7];
    f.Values[kCa] = 0.127;
    f.Values[kP] = 0.0449999981f;  // a single from the feed file: "0.045", shown "0.05"
    f.Single.set(kP);
    f.Values[kTDN] = 72.346;
    f.Values[kCF] = 20.004;
    open(7);
    Retype(dlg->TxtFoodValue(kTDN), "70");              // typed: stored as typed
    // With TDN typed as 70, DE and ME become 3.09 and 2.53, the same figures DeMeFromTheTdnBox
    // expects.
    QTest::mouseClick(dlg->CmdDeMe(), Qt::LeftButton);  // DE and ME worked out anew
    Retype(dlg->TxtFoodValue(kCF), "20.0");             // retyped as it showed: still a change of text
    ASSERT_EQ(dlg->TxtFoodValue(kCa)->text(), "0.13");
    ASSERT_EQ(dlg->TxtFoodValue(kP)->text(), "0.05");
    QTest::mouseClick(dlg->CmdChange(), Qt::LeftButton);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // P keeps its float value and its Single flag because its box was never edited, while CF,
    // retyped as "20.0", loses 20.004 and is stored as 20.
    const struct {
        int column;
        double stored;
        bool single;
    } cases[] = {
        {kCa, 0.127, false}, {kP, static_cast<double>(0.0449999981f), true},
        {kDM, 87.5, false},  {kTDN, 70, false},
        {kDE, 3.09, false},  {kME, 2.53, false},
        {kCF, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(f.Values[static_cast<std::size_t>(c.column)], c.stored);
        EXPECT_EQ(f.Single[static_cast<std::size_t>(c.column)], c.single);
    }
    EXPECT_EQ(m->FeedTableModified, 1);
}

TEST_F(FeedEditor, EnterWalksTheBoxesInACircle) {
    open(6);
    QWidget* at = dlg->TxtName();
    at->setFocus();
    std::vector<int> visited;
    // Thirteen Enter presses go from the name (box 0) through boxes 1 to 12 and back to the name,
    // a full circle.
    for (int step = 0; step < 13; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        visited.push_back(dlg->focusedBox());
    }
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(FeedEditor, RangeCheckOnLeavingAValueBox) {
    struct Case {
        int box;
        const char* typed;
        bool refused;
    };
    // DM 110 passes and 110.5 is refused, so DM's bound of 110 is inclusive; NDF 111 and ADF 999
    // are refused, TDN 75.5 passes.
    const Case cases[] = {
        {kDM, "110", false}, {kDM, "110.5", true},  {kDM, "0", false},
        {kNDF, "111", true}, {kTDN, "75.5", false}, {kCa, "1.2.3", false},  // the leading number counts
        {kADF, "999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.typed);
        open(6);
        EntryBox* box = dlg->TxtFoodValue(c.box);
        Retype(box, U(c.typed));
        ScriptedResponder r;
        if (c.refused) r.expectMessage(U("値が不正です。"), Answer::Ok);
        QTest::keyClick(box, Qt::Key_Return);
        // A refusal keeps the focus in the box; a value that passes moves it to the next box, box
        // + 1.
        if (c.refused) {
            ASSERT_EQ(r.shown().size(), 1u);
            EXPECT_EQ(r.shown()[0].title, U("注意"));
            EXPECT_EQ(r.shown()[0].icon, Icon::Critical);
            EXPECT_EQ(dlg->focusedBox(), c.box);
        } else {
            EXPECT_EQ(dlg->focusedBox(), c.box + 1);
        }
    }
    // The price has no bound; the box holds 5 characters.
    open(6);
    Retype(dlg->TxtFoodValue(kPrice), "999999");
    // The sixth digit is dropped by the five-character limit.
    EXPECT_EQ(dlg->TxtFoodValue(kPrice)->text(), "99999");
    QTest::keyClick(dlg->TxtFoodValue(kPrice), Qt::Key_Return);
    // The price box is the last one, so Enter there goes back to the name.
    EXPECT_EQ(dlg->focusedBox(), 0);
}

TEST_F(FeedEditor, ValueBoxesTakeOnlyDigitsAndPoints) {
    open(6);
    Retype(dlg->TxtFoodValue(kCP), "-1a2.b5");
    // The minus sign and the letters are dropped, and what is left forms "12.5".
    EXPECT_EQ(dlg->TxtFoodValue(kCP)->text(), "12.5");
}

// An out-of-range value reached without leaving its box by Enter (a click
// on Update) is not stored.
TEST_F(FeedEditor, UpdateRefusesAnOutOfRangeValue) {
    open(6);
    const FeedRecord before = m->feeds[6];
    // setText leaves the box without the check that Enter would run, so only Update can refuse the
    // 200.
    dlg->TxtFoodValue(kCP)->setText("200");
    ScriptedResponder r;
    r.expectMessage(U("値が不正です。"), Answer::Ok);
    QTest::mouseClick(dlg->CmdChange(), Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(m->feeds[6].Values[kCP], before.Values[kCP]);
    EXPECT_EQ(m->FeedTableModified, 0);
    // Besides refusing the value, Update puts the focus into the box that holds it.
    EXPECT_EQ(dlg->focusedBox(), kCP);
}

TEST_F(FeedEditor, DeMeFromTheTdnBox) {
    struct Case {
        const char* tdn;
        const char *de, *me;
    };
    // An empty TDN gives "0.00" for both DE and ME.
    for (const Case c : {Case{"70", "3.09", "2.53"}, Case{"", "0.00", "0.00"}, Case{"80", "3.53", "2.89"}}) {
        SCOPED_TRACE(c.tdn);
        open(6);
        dlg->TxtFoodValue(kTDN)->setText(U(c.tdn));
        QTest::mouseClick(dlg->CmdDeMe(), Qt::LeftButton);
        EXPECT_EQ(dlg->TxtFoodValue(kDE)->text(), U(c.de));
        EXPECT_EQ(dlg->TxtFoodValue(kME)->text(), U(c.me));
        EXPECT_EQ(m->FeedTableModified, 0);  // only Update stores
    }
}

TEST_F(FeedEditor, UpdateNeedsANameAndDm) {
    struct Case {
        const char *name, *dm;
    };
    // A blank name, a name of blanks only, an empty DM and a DM of 0 each draw the same refusal
    // and leave the feed as stored.
    for (const Case c : {Case{"", "50"}, Case{"   ", "50"}, Case{"乾草", ""}, Case{"乾草", "0"}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.name << "] [" << c.dm << "]");
        open(6);
        const FeedRecord before = m->feeds[6];
        dlg->TxtName()->setText(U(c.name));
        dlg->TxtFoodValue(kDM)->setText(U(c.dm));
        ScriptedResponder r;
        r.expectMessage(U("飼料名またはＤＭが空欄です"), Answer::Ok);
        QTest::mouseClick(dlg->CmdChange(), Qt::LeftButton);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, U("注意"));
        EXPECT_EQ(r.shown()[0].icon, Icon::None);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(m->feeds[6].Name, before.Name);
        EXPECT_EQ(m->FeedTableModified, 0);
    }
}

TEST_F(FeedEditor, DeleteAsksAndLeavesAGap) {
    for (Answer answer : {Answer::Cancel, Answer::Ok}) {
        SCOPED_TRACE(answer == Answer::Ok ? "OK" : "Cancel");
        // Cancel runs first, so feed 7 still exists when the OK pass puts it into slot 4.
        ASSERT_TRUE(PutFeedInSlot(*m, 7, 4));
        m->FeedTableModified = 0;
        open(7);
        ScriptedResponder r;
        r.expectMessage(U("削除していいんですね?"), answer);
        QTest::mouseClick(dlg->CmdDelete(), Qt::LeftButton);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, U("飼料削除"));
        EXPECT_EQ(r.shown()[0].icon, Icon::Exclamation);
        // OK deletes and closes the editor; Cancel leaves both the editor and the feed.
        EXPECT_EQ(dlg->isVisible(), answer != Answer::Ok);
        EXPECT_EQ(m->feeds[7].used(), answer != Answer::Ok);
        EXPECT_EQ(m->FeedTableModified, answer == Answer::Ok ? 1 : 0);
        EXPECT_EQ(m->feeds[8].Name, "  ");             // nothing moves up
        EXPECT_EQ(m->ration[4].Name, "ビートパルプ");  // the ration keeps its copy
    }
}

TEST_F(FeedEditor, CancelAndEscapeChangeNothing) {
    for (bool escape : {false, true}) {
        open(6);
        dlg->TxtName()->setText(U("別の名前"));
        dlg->TxtFoodValue(kDM)->setText("50");
        if (escape)
            QTest::keyClick(dlg->TxtFoodValue(kDM), Qt::Key_Escape);
        else
            QTest::mouseClick(dlg->CmdCancel(), Qt::LeftButton);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(m->feeds[6].Name, "大豆粕");
        EXPECT_EQ(m->feeds[6].Values[kDM], 88.3);
        EXPECT_EQ(m->FeedTableModified, 0);
    }
}

// The name box never holds what the feed or design file cannot store:
// typing, an input method, a paste from the keyboard and from the clipboard.
TEST_F(FeedEditor, NameBoxRefusesUnstorableCharacters) {
    open(6);
    NameBox* name = dlg->TxtName();
    struct Typed {
        const char* what;
        QString text;
        bool kept;
    };
    const Typed typed[] = {
        {"double quote", U("\""), false}, {"emoji", U("😀"), false},          {"hangul", U("한"), false},
        {"kana", U("カ"), true},          {"half-width kana", U("ｶ"), true},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.what);
        name->setFocus();
        name->setText(U("乾草"));
        name->end(false);
        // A key press with no key code and only text tests the filtering of the characters that
        // arrive.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t.text);
        QApplication::sendEvent(name, &press);
        EXPECT_EQ(name->text(), t.kept ? U("乾草") + t.text : U("乾草"));
        name->setText(U("乾草"));
        name->end(false);
        // The same characters committed by an input method must be filtered in the same way.
        QInputMethodEvent commit;
        commit.setCommitString(t.text);
        QApplication::sendEvent(name, &commit);
        EXPECT_EQ(name->text(), t.kept ? U("乾草") + t.text : U("乾草"));
    }

    struct Pasted {
        const char* what;
        QString clip;
        QString result;  // after pasting behind "乾草"
        bool message;
    };
    // A paste is taken whole or not at all: a trailing line break is dropped, while any character
    // the box refuses, even inside the text, leaves the box unchanged and brings a message.
    const Pasted pasted[] = {
        {"plain", U("1番"), U("乾草1番"), false},
        {"with a quote", U("1\"番"), U("乾草"), true},
        {"with an emoji", U("😀"), U("乾草"), true},
        {"trailing line break of a copied cell", U("2番\r\n"), U("乾草2番"), false},
        {"line break inside", U("2\n番"), U("乾草"), true},
    };
    for (const Pasted& p : pasted) {
        SCOPED_TRACE(p.what);
        QGuiApplication::clipboard()->setText(p.clip);
        name->setFocus();
        name->setText(U("乾草"));
        name->end(false);
        ScriptedResponder r;
        if (p.message) r.expectMessage(UnstorablePasteMessage(), Answer::Ok);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(name->text(), p.result);
        if (p.message) {
            ASSERT_EQ(r.shown().size(), 1u);
            EXPECT_EQ(r.shown()[0].title, U("注意"));
        }
    }
    // What the box holds is stored and written back unchanged.
    name->setText(U("乾草1番"));
    QTest::mouseClick(dlg->CmdChange(), Qt::LeftButton);
    EXPECT_EQ(m->feeds[6].Name, "乾草1番");
}

// A name that reached the scratch record from elsewhere is checked by Update.
TEST_F(FeedEditor, UpdateRefusesAnUnstorableName) {
    // Stored with a double quote, the name reaches the box through CopyFeedToScratch and not
    // through typing, so Update must check it itself.
    m->feeds[6].Name = "大豆\"粕";
    open(6);
    ScriptedResponder r;
    r.expectMessage(U("飼料名"), Answer::Ok);
    QTest::mouseClick(dlg->CmdChange(), Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(m->FeedTableModified, 0);
}

// ------------------------------------------------------------------ display

TEST(FeedDisplay, ShowsRationSlotZero) {
    QWidget mainWindow;
    Model m;
    m.ration[0].Name = "ビートパルプ";
    // Each column gets its index times 1.5, so the " 1.5" and " 7.5" expected below follow from
    // the indices of kDM and kDE.
    for (int c = kDM; c <= kPrice; ++c) m.ration[0].Values[c] = c * 1.5;
    m.ration[0].Values[kPrice] = 45;
    // Ca has two decimals, so 0.125 shows as "0.13"; the value labels begin with a blank.
    m.ration[0].Values[kCa] = 0.125;
    struct Case {
        int box;
        const char* text;
    };
    for (const Case c : {Case{kPrice, " 45.0"}, Case{kCa, " 0.13"}, Case{kDM, " 1.5"}, Case{kDE, " 7.5"}}) {
        FrmFoodShow show(m, &mainWindow);
        EXPECT_EQ(show.LblValue(c.box)->text(), U(c.text)) << c.box;
    }
    // Key 0 stands for a click on OK; Return, Escape and the button each close the display.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), 0}) {
        FrmFoodShow show(m, &mainWindow);
        ASSERT_TRUE(ShowActive(show));
        EXPECT_EQ(show.LblValue(0)->text(), U("ビートパルプ"));
        if (key)
            QTest::keyClick(&show, Qt::Key(key));
        else
            QTest::mouseClick(show.CmdOk(), Qt::LeftButton);
        EXPECT_FALSE(show.isVisible()) << key;
    }
}

// ------------------------------------------------------------------ placement

// Each dialog stands at its offset (twips down and right) from the main
// window's corner, also when opened from another dialog.
TEST(DialogPlaces, OffsetsFromTheMainWindow) {
    ScriptedResponder guard(false);
    QWidget mainWindow;
    // The main window is moved so that the offsets are measured from a corner other than the
    // screen's origin.
    mainWindow.move(200, 120);
    auto model = std::make_unique<Model>();
    FillFeeds(*model);
    // The editor built in the cases below reads the scratch record, so feed 6 is copied there
    // first.
    ASSERT_TRUE(CopyFeedToScratch(*model, 6));
    Document doc(*model);
    // The selection dialog serves as parent of the nested editor, which must still be placed from
    // the main window's corner.
    FrmFoodSelect select(doc, &mainWindow);
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        double down, right;
    };
    const Case cases[] = {
        {"cow settings", [&] { return std::make_unique<FrmCowMvs>(doc, &mainWindow); }, 550, 1500},
        {"feed selection", [&] { return std::make_unique<FrmFoodSelect>(doc, &mainWindow); }, 550, 100},
        {"feed editor", [&] { return std::make_unique<FrmFoodEdit>(*model, &mainWindow); }, 550, 2700},
        {"feed editor from the selection", [&] { return std::make_unique<FrmFoodEdit>(*model, &select); }, 550, 2700},
        {"feed display", [&] { return std::make_unique<FrmFoodShow>(*model, &mainWindow); }, 800, 3000},
    };
    const QPoint corner = mainWindow.frameGeometry().topLeft();
    for (const Case& c : cases) {
        const auto dialog = c.make();
        // right converts along X and down along Y, each in twips.
        EXPECT_EQ(dialog->pos(), corner + QPoint(TwipsToPixelsX(c.right), TwipsToPixelsY(c.down))) << c.what;
    }
}

TEST_F(FeedSelection, OpensWithTheFeedListMarkedAsFocused) {
    open();
    EXPECT_TRUE(dlg->LstFood()->hasFocus());
    // The attribute is the one Qt sets after a keyboard focus change, so the list opens with its
    // focus shown as if reached by the keyboard.
    EXPECT_TRUE(dlg->testAttribute(Qt::WA_KeyboardFocusChange));
}

TEST_F(FeedSelection, SearchFiltersTheFeedListAsTyped) {
    open();
    QListWidget* list = dlg->LstFood();
    // Collects the codes, row + 1, of the rows the search leaves visible.
    auto shown = [list] {
        std::vector<int> codes;
        for (int row = 0; row < list->count(); ++row)
            if (!list->isRowHidden(row)) codes.push_back(row + 1);
        return codes;
    };
    struct Case {
        const char* typed;
        std::vector<int> codes;
    } const cases[] = {
        {"ﾋﾞｰﾄ", {7}},      // half-width katakana
        {"ちもしー", {1}},  // hiragana for katakana
        {"粕", {6}},       {"の", {300}}, {"ＸＹＺ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg->TxtSearch()->setText(U(c.typed));
        EXPECT_EQ(shown(), c.codes);
        // The current feed is one that is shown, and the code box follows it.
        if (!c.codes.empty()) {
            EXPECT_EQ(dlg->TxtCode()->text(), QString::number(c.codes.front()));
        }
    }
    dlg->TxtSearch()->setFocus();
    dlg->TxtSearch()->selectAll();
    QTest::keyClick(dlg->TxtSearch(), Qt::Key_Backspace);
    // Clearing the search by keyboard shows all 300 rows again.
    EXPECT_EQ(shown().size(), 300u);
}

TEST_F(FeedSelection, DoubleClickOnAFeedSelectsIt) {
    open();
    Retype(dlg->TxtNumber(), U("5"));
    // The search leaves only code 7 visible, whose row is 6.
    dlg->TxtSearch()->setText(U("ぱるぷ"));
    QListWidget* list = dlg->LstFood();
    // The rows left visible by the search are laid out before their rectangle is asked for.
    QApplication::processEvents();  // the list lays out its shown rows
    const QRect r = list->visualItemRect(list->item(6));
    ASSERT_TRUE(r.isValid());
    // A double click arrives as a click followed by the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(m->ration[5].Name, "ビートパルプ");
    EXPECT_EQ(rationEntry(5), U("05 ビートパルプ"));
    EXPECT_TRUE(dlg->isVisible());  // stays open, as 選択 does
}

}  // namespace
