// The ration grids of the main window: texts, the floating amount editor,
// the Delete key and the popup menu.
#include "platform/ui/celleditor.h"
#include "platform/ui/twips.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/mainpartshost.h"
#include "tests/support/ui/scriptedresponder.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <map>

using mavrel::test::MainPartsHost;
using mavrel::test::ScriptedResponder;
namespace ui = mavrel::ui;

namespace {

// Centre of cell (r, c) in viewport coordinates; every simulated mouse event in this file is sent
// to this point.
QPoint CellCentre(ui::Grid& g, int r, int c) { return g.visualRect(g.model()->index(r, c)).center(); }

// What a real double click delivers: press, release, double click, release.
void DoubleClick(ui::Grid& g, int r, int c) {
    const QPoint p = CellCentre(g, r, c);
    // The single click supplies the first press and release, and that press already makes the cell
    // current, which CellActions relies on.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, p);
}

// Fixture over a hosted main window whose model starts from the worked example. Tests read and
// write h.model directly and call RefreshRationGrids to push model changes into both grids.
class RationGridsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Worked example (slots 1, 2, 11) plus a feed on the last row of each grid.
        const auto feeds = mavrel::sample::Feeds();
        // Slot 10 is row 9 of grid 1 and slot 20 is row 9 of grid 2, because row r of grid i shows
        // slot 10 × (i − 1) + r + 1. The last argument lands in PackPrice, as DeleteEverything
        // checks with 1600.
        h.model.ration[10] = mavrel::sample::Slot(feeds[2], 3, 1, 70);
        h.model.ration[20] = mavrel::sample::Slot(feeds[4], 1.5, 20, 1600);
        h.ration->RefreshRationGrids();
        ASSERT_TRUE(h.activate());
        // The counters are zeroed after setup, so each test counts only the recalculations and
        // design changes caused by its own actions.
        h.recalculations = 0;
        h.model.DesignUnsaved = 0;
    }

    ui::Grid& grid(int i) { return h.grid(i); }
    // A single floating editor serves both grids; the tests expect it to be hidden and empty
    // whenever no edit is open.
    ui::CellEditor* editor() { return h.ration->txtKyuyo(); }

    // Makes (r, c) of grid i current and gives that grid the focus.
    void focusCell(int i, int r, int c) {
        grid(i).setCurrent(r, c);
        grid(i).setFocus();
        ASSERT_TRUE(grid(i).hasFocus());
    }

    // Keys: digits and "." as typed, E Enter, X Esc, B Backspace, U/D/L/R arrows.
    static void keys(QWidget* w, const char* seq) { mavrel::test::TypeKeys(w, seq); }

    // Holds the model, the ration grids, the results view, a separate focus target named
    // elsewhere, and the recalculation counter used by every test.
    MainPartsHost h;
};

TEST_F(RationGridsTest, SlotNumbersNamesAndAmounts) {
    // Column 0 shows the slot number zero-padded to two digits: grid 2 row 0 gives 10 × 1 + 0 + 1
    // = 11, shown as "11".
    for (int i = 1; i <= 2; ++i)
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(grid(i).TextMatrix(r, 0),
                      QStringLiteral("%1").arg(10 * (i - 1) + r + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(grid(1).TextMatrix(0, 1), QStringLiteral("チモシー乾草"));
    EXPECT_EQ(grid(1).TextMatrix(0, 2), QStringLiteral("8.0"));
    EXPECT_EQ(grid(1).TextMatrix(1, 2), QStringLiteral("20.0"));
    EXPECT_EQ(grid(2).TextMatrix(0, 1), QStringLiteral("配合飼料(乳牛用)"));
    EXPECT_EQ(grid(2).TextMatrix(9, 2), QStringLiteral("1.5"));
    // Slot 3 has no feed, so both its name cell and its amount cell are blank rather than showing
    // "0.0".
    EXPECT_EQ(grid(1).TextMatrix(2, 1), QString());
    EXPECT_EQ(grid(1).TextMatrix(2, 2), QString());
    // Layout.
    for (int i = 1; i <= 2; ++i) {
        // Position and size are given in twips and converted per axis. The height allows ten rows
        // of 240 twips, plus 11 pixels' worth of twips, plus 8 twips.
        EXPECT_EQ(grid(i).pos(), QPoint(ui::TwipsToPixelsX(i == 1 ? 120 : 4440), ui::TwipsToPixelsY(3360)));
        EXPECT_EQ(grid(i).width(), ui::TwipsToPixelsX(4108 + 4 * ui::TwipsPerPixelX()));
        EXPECT_EQ(grid(i).height(), ui::TwipsToPixelsY(10 * 240 + 11 * ui::TwipsPerPixelY() + 8));
        EXPECT_EQ(grid(i).ColAlignment(2), ui::kAlignRight);
        EXPECT_EQ(grid(i).font().pointSizeF(), 9.0);
    }
}

TEST_F(RationGridsTest, AmountAndNutritiveRatioTexts) {
    const struct {
        double dm, dcp, tdn, amount;
        const char* name;  // with the ratio view on
        const char* amountText;
    } cases[] = {
        {88, 10, 70, 2.456, "[06.0] 試料", "2.46"},
        {88, 0, 70, 0.5, "[00.0] 試料", "0.5"},
        {88, 3, 45, 12, "[14.0] 試料", "12.0"},
        {88, 14, 75, 100.125, "[04.4] 試料", "100.13"},
        {88, 4, 9, 1, "[01.2] 試料", "1.0"},  // 1.25 goes to the even tenth
        {0, 10, 70, 3, "", "3.0"},            // no dry matter: no name
        {88, 10, 70, 0, "[06.0] 試料", ""},
    };
    // Slot 13 is row 2 of grid 2. Each case overwrites that slot and redraws twice, first with the
    // ratio prefix on and then with it off.
    for (const auto& c : cases) {
        mavrel::RationSlot& s = h.model.ration[13];
        s.Name = "試料";
        s.Values[mavrel::kDM] = c.dm;
        s.Values[mavrel::kDCP] = c.dcp;
        s.Values[mavrel::kTDN] = c.tdn;
        s.Amount = c.amount;
        h.model.ShowNutritiveRatio = 1;
        h.ration->RefreshRationGrids();
        // With the ratio view on, the expected prefix is (TDN − DCP) / DCP with two integer digits
        // and one decimal. For example, (45 − 3) / 3 = 14 gives "[14.0]", (75 − 14) / 14 ≈ 4.36
        // gives "[04.4]", and DCP 0 gives "[00.0]".
        EXPECT_EQ(grid(2).TextMatrix(2, 1), QString::fromUtf8(c.name)) << c.dcp << " " << c.tdn;
        // Whole amounts show one decimal (12 → "12.0"), other amounts show up to two (2.456 →
        // "2.46", 100.125 → "100.13"), and an amount of 0 leaves the cell empty.
        EXPECT_EQ(grid(2).TextMatrix(2, 2), QString::fromUtf8(c.amountText)) << c.amount;
        h.model.ShowNutritiveRatio = 0;
        h.ration->RefreshRationGrids();
        // With the ratio view off, the plain name shows, but still only when dry matter is above
        // 0.
        EXPECT_EQ(grid(2).TextMatrix(2, 1), c.dm > 0 ? QStringLiteral("試料") : QString());
    }
    EXPECT_EQ(grid(1).Row(), 0);
    EXPECT_EQ(grid(2).Col(), 0);
}

TEST_F(RationGridsTest, TypedDigitOpensEditorAndEnterStores) {
    focusCell(1, 0, 2);
    // A digit typed on a filled amount cell opens the editor seeded with that digit. The caret
    // sits after it and nothing is selected, so the next digit appends.
    QTest::keyClick(&grid(1), '7');
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_EQ(editor()->text(), QStringLiteral("7"));
    EXPECT_EQ(editor()->cursorPosition(), 1);
    EXPECT_FALSE(editor()->hasSelectedText());
    // Opening the editor does not by itself trigger a recalculation.
    EXPECT_EQ(h.recalculations, 0);

    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(grid(1).hasFocus());
    // Enter writes the amount into slot 1, hides the editor, returns focus to the grid, marks the
    // design unsaved and recalculates once.
    EXPECT_DOUBLE_EQ(h.model.ration[1].Amount, 7);
    EXPECT_EQ(grid(1).TextMatrix(0, 2), QStringLiteral("7.0"));
    EXPECT_EQ(h.model.DesignUnsaved, 1);
    EXPECT_EQ(h.recalculations, 1);
    // The new amount reached the results: DM supply 7 x 0.88 + 20 x 0.25 +
    // 3 x 0.88 + 10 x 0.88 + 1.5 x 0.88.
    EXPECT_EQ(h.results->GrdResult()->TextMatrix(1, 2), QStringLiteral("23.92kg"));
    // After the commit, the current cell is still the amount cell that was edited.
    EXPECT_EQ(grid(1).Row(), 0);
    EXPECT_EQ(grid(1).Col(), 2);
}

TEST_F(RationGridsTest, EditorSessions) {
    const struct {
        const char* onGrid;    // first key, typed on the amount cell of slot 1
        const char* inEditor;  // then in the editor
        double amount;
        const char* cell;
        int unsaved;
    } cases[] = {
        {"E", "12E", 12, "12.0", 1},  // Enter shows 8 selected; typing replaces it
        {"E", "E", 8, "8.0", 1},      // committing the same amount
        {"5", "X", 8, "8.0", 0},      // Esc keeps the stored amount
        {"E", "BE", 0, "", 1},        // an empty editor stores 0: the ration changed
        {".", "5E", 0.5, "0.5", 1},
        {"2", ".456E", 2.456f, "2.46", 1},
        {".", ".5E", 0.5, "0.5", 1},              // a second point is refused
        {"B", "3E", 3, "3.0", 1},                 // Backspace opens an empty editor
        {"1", "a-2E", 12, "12.0", 1},             // letters and signs are refused
        {"9", "999999E", 999999, "999999.0", 1},  // six characters at most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onGrid << " then " << c.inEditor);
        // Slot 1, the unsaved flag and the counter are reset before each case, because the
        // previous case changed them.
        h.model.ration[1].Amount = 8;
        h.model.DesignUnsaved = 0;
        h.ration->RefreshRationGrids();
        h.recalculations = 0;
        focusCell(1, 0, 2);
        keys(&grid(1), c.onGrid);
        ASSERT_TRUE(editor()->isVisible());
        // Only Enter on the grid seeds the editor with the stored amount, fully selected; a typed
        // key seeds it with that key instead.
        if (QString::fromUtf8(c.onGrid) == QStringLiteral("E")) {
            EXPECT_EQ(editor()->text(), QStringLiteral("8"));
            EXPECT_EQ(editor()->selectedText(), QStringLiteral("8"));
        }
        keys(editor(), c.inEditor);
        EXPECT_FALSE(editor()->isVisible());
        // Closing the editor empties it, so each new session starts only from its own seed.
        EXPECT_TRUE(editor()->text().isEmpty());
        EXPECT_DOUBLE_EQ(h.model.ration[1].Amount, c.amount);
        EXPECT_EQ(grid(1).TextMatrix(0, 2), QString::fromUtf8(c.cell));
        EXPECT_EQ(h.model.DesignUnsaved, c.unsaved);
        EXPECT_EQ(h.recalculations, 1) << "also after Esc";
    }
}

// Lowering an amount to 0 and leaving the editor with an arrow key changes
// the design like any other commit.
TEST_F(RationGridsTest, ZeroCommittedByAnArrowMarksTheDesignUnsaved) {
    focusCell(1, 0, 2);  // slot 1, 8 kg
    QTest::keyClick(&grid(1), '0');
    ASSERT_TRUE(editor()->isVisible());
    // Down with the caret at the end commits just as Enter does. The cell turns blank because 0
    // shows no text, yet the design still counts as changed.
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_DOUBLE_EQ(h.model.ration[1].Amount, 0);
    EXPECT_EQ(grid(1).TextMatrix(0, 2), QString());
    EXPECT_EQ(h.model.DesignUnsaved, 1);
}

TEST_F(RationGridsTest, FocusLossCommits) {
    focusCell(2, 0, 2);
    // Grid 2 row 0 is slot 11 (10 kg). The seeded 4 replaces the stored amount and the 5 is
    // appended, giving 45.
    QTest::keyClick(&grid(2), '4');
    QTest::keyClick(editor(), '5');
    // Moving focus to another widget commits the open edit without any key press.
    h.elsewhere->setFocus();
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_DOUBLE_EQ(h.model.ration[11].Amount, 45);
    EXPECT_EQ(grid(2).TextMatrix(0, 2), QStringLiteral("45.0"));
    EXPECT_EQ(h.recalculations, 1);
}

TEST_F(RationGridsTest, ArrowsCommitAndMove) {
    const struct {
        int gridIndex, row;
        const char* inEditor;  // after typing "4" on the cell
        int row2, col2;        // current cell afterwards
    } cases[] = {
        {1, 0, "D", 1, 2}, {1, 9, "D", 9, 2},  {1, 0, "U", 0, 2}, {1, 1, "U", 0, 2},
        {1, 0, "R", 0, 2}, {2, 0, "LL", 0, 1}, {2, 9, "D", 9, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridIndex << "/" << c.row << " " << c.inEditor);
        // Only filled rows (0, 1 and 9) are used here, because a key on an empty slot opens no
        // editor.
        const int slot = 10 * (c.gridIndex - 1) + c.row + 1;
        focusCell(c.gridIndex, c.row, 2);
        QTest::keyClick(&grid(c.gridIndex), '4');
        ASSERT_TRUE(editor()->isVisible());
        keys(editor(), c.inEditor);
        EXPECT_FALSE(editor()->isVisible());
        // After an arrow commit, focus returns to the same grid, even on its edge rows.
        EXPECT_TRUE(grid(c.gridIndex).hasFocus());
        EXPECT_DOUBLE_EQ(h.model.ration[slot].Amount, 4);
        EXPECT_EQ(grid(c.gridIndex).TextMatrix(c.row, 2), QStringLiteral("4.0"));
        EXPECT_EQ(grid(c.gridIndex).Row(), c.row2);
        EXPECT_EQ(grid(c.gridIndex).Col(), c.col2);
    }
}

TEST_F(RationGridsTest, LeftArrowInsideTextMovesTheCaret) {
    focusCell(1, 1, 2);
    QTest::keyClick(&grid(1), '6');
    // Left with the caret after the 6 only moves the caret to position 0; an arrow commits only at
    // the edge of the text.
    QTest::keyClick(editor(), Qt::Key_Left);
    EXPECT_TRUE(editor()->isVisible()) << "caret was behind the 6";
    EXPECT_EQ(editor()->cursorPosition(), 0);
    // The 1 goes in at position 0, giving "16" with the caret at 1. The first Right therefore only
    // moves the caret, and the second one commits 16.
    QTest::keyClick(editor(), '1');
    QTest::keyClick(editor(), Qt::Key_Right);
    EXPECT_TRUE(editor()->isVisible()) << "caret was before the 6";
    QTest::keyClick(editor(), Qt::Key_Right);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_DOUBLE_EQ(h.model.ration[2].Amount, 16);
}

TEST_F(RationGridsTest, ArrowsCrossBetweenTheGrids) {
    // Right arrow commits and stays; a second one moves to grid 2, column 0.
    focusCell(1, 1, 2);
    QTest::keyClick(&grid(1), '5');
    QTest::keyClick(editor(), Qt::Key_Right);
    ASSERT_TRUE(grid(1).hasFocus());
    // With no edit open, Right on the last column passes focus to grid 2 on the same row at column
    // 0, and grid 1's current cell stays where it was.
    QTest::keyClick(&grid(1), Qt::Key_Right);
    EXPECT_TRUE(grid(2).hasFocus());
    EXPECT_EQ(grid(2).Row(), 1);
    EXPECT_EQ(grid(2).Col(), 0);
    EXPECT_EQ(grid(1).Col(), 2) << "grid 1 does not move on";
    // Left from column 0 of grid 2 goes back to the amount column of grid 1.
    QTest::keyClick(&grid(2), Qt::Key_Left);
    EXPECT_TRUE(grid(1).hasFocus());
    EXPECT_EQ(grid(1).Row(), 1);
    EXPECT_EQ(grid(1).Col(), 2);
    // Inside a grid the arrows only move the cell.
    QTest::keyClick(&grid(1), Qt::Key_Left);
    EXPECT_TRUE(grid(1).hasFocus());
    EXPECT_EQ(grid(1).Col(), 1);
}

TEST_F(RationGridsTest, KeyOnEmptyAmountCellIsDropped) {
    focusCell(1, 4, 2);  // slot 5 is empty
    // Slot 5 has no feed, so the digit opens no editor and is not kept anywhere.
    QTest::keyClick(&grid(1), '7');
    EXPECT_FALSE(editor()->isVisible());
    // A later double click on a filled amount cell shows that cell's amount.
    DoubleClick(grid(1), 0, 2);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("8"));
    QTest::keyClick(editor(), Qt::Key_Escape);
}

TEST_F(RationGridsTest, RedrawFromTheModelDropsAnOpenEdit) {
    // A dialog opened by a shortcut over an open edit changed the ration.
    focusCell(1, 1, 2);
    QTest::keyClick(&grid(1), '9');
    // The model is changed behind the open edit, the way a shortcut dialog would change it.
    h.model.ration[2] = mavrel::RationSlot{};
    h.ration->RefreshRationGrids();
    // The redraw closes the editor and ends the edit. The later focus change therefore has nothing
    // to commit, and slot 2 keeps its cleared amount of 0.
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_FALSE(h.ration->editing());
    h.elsewhere->setFocus();
    EXPECT_DOUBLE_EQ(h.model.ration[2].Amount, 0);
    EXPECT_EQ(grid(1).TextMatrix(1, 2), QString());
}

TEST_F(RationGridsTest, AmountGoesToTheEditedSlot) {
    focusCell(1, 0, 2);
    QTest::keyClick(&grid(1), '6');
    // The commit goes to slot 1, where the edit was opened, even though CurrentRationSlot now
    // names slot 5.
    h.doc.windows().CurrentRationSlot = 5;  // another window acted on another slot meanwhile
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(h.model.ration[1].Amount, 6);
    EXPECT_DOUBLE_EQ(h.model.ration[5].Amount, 0);
    EXPECT_EQ(grid(1).TextMatrix(0, 2), QStringLiteral("6.0"));
}

TEST_F(RationGridsTest, DeleteKey) {
    const struct {
        int row, col;
        ui::Answer answer;  // Cancel with no question expected: none shown
        bool asks;
        bool feedGone, amountGone;
    } cases[] = {
        {1, 2, ui::Answer::Ok, false, false, true},  // amount column: no question
        {1, 1, ui::Answer::Ok, true, true, true},
        {1, 0, ui::Answer::Ok, true, true, true},
        {1, 1, ui::Answer::Cancel, true, false, false},
        {4, 1, ui::Answer::Ok, false, false, false},  // empty slot: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // Each case reloads the worked example so that earlier deletions do not carry over.
        mavrel::test::LoadWorkedExample(h.model);
        // Non-zero price fields on slot 2 let the checks tell whether Delete kept them.
        h.model.ration[2].PackSize = 20;
        h.model.ration[2].PackPrice = 300;
        h.model.DesignUnsaved = 0;
        h.ration->RefreshRationGrids();
        // A copy of the slot taken before the key press, compared field by field afterwards.
        const mavrel::RationSlot before = h.model.ration[c.row + 1];
        h.recalculations = 0;
        ScriptedResponder r;
        // The responder answers the expected question with this case's answer. shown() records
        // every message box, so cases without a question check that it stays empty.
        if (c.asks) r.expectMessage(QStringLiteral("削除していいですか?"), c.answer);
        focusCell(1, c.row, c.col);
        QTest::keyClick(&grid(1), Qt::Key_Delete);
        const mavrel::RationSlot& s = h.model.ration[c.row + 1];
        EXPECT_EQ(r.shown().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            // The title is the two-digit slot number in parentheses, two spaces, then the feed
            // name.
            EXPECT_EQ(r.shown()[0].title, QStringLiteral("(02)  コーンサイレージ"));
            EXPECT_EQ(r.shown()[0].buttons, ui::Buttons::OkCancel);
            EXPECT_EQ(r.shown()[0].icon, ui::Icon::Question);
        }
        EXPECT_EQ(s.Name.empty(), c.feedGone || before.Name.empty());
        EXPECT_EQ(s.Values[mavrel::kDM], c.feedGone ? 0 : before.Values[mavrel::kDM]);
        EXPECT_EQ(s.Amount, c.amountGone ? 0 : before.Amount);
        EXPECT_EQ(s.PackSize, before.PackSize) << "the price fields stay";
        EXPECT_EQ(s.PackPrice, before.PackPrice);
        EXPECT_EQ(grid(1).TextMatrix(c.row, 1).isEmpty(), s.Name.empty());
        // A slot that holds a feed recalculates once even when Cancel leaves it unchanged; the
        // empty slot does not recalculate.
        EXPECT_EQ(h.recalculations, before.Name.empty() ? 0 : 1);
        EXPECT_EQ(grid(1).Row(), c.row);
        EXPECT_EQ(grid(1).Col(), c.col);
        // Removing a feed or an amount changes the design as adding one does.
        EXPECT_EQ(h.model.DesignUnsaved, c.feedGone || c.amountGone ? 1 : 0);
    }
}

// Chooses an entry of the popup menu (by caption; empty: none) and records
// which entries were enabled.
struct MenuChoice {
    QString caption;
    std::map<QString, bool> enabled;
    // Records the enabled state of each non-separator entry under its text. It then triggers the
    // entry whose text equals caption, but only if that entry is enabled.
    void operator()(QMenu& menu) {
        QAction* chosen = nullptr;
        for (QAction* a : menu.actions()) {
            if (a->isSeparator()) continue;
            enabled[a->text()] = a->isEnabled();
            if (a->text() == caption) chosen = a;
        }
        if (chosen && chosen->isEnabled()) chosen->trigger();
    }
};

class RationMenuTest : public RationGridsTest {
protected:
    // Reset between uses, because enabled keeps entries from earlier menus and caption keeps
    // choosing.
    MenuChoice choice;
    void rightClick(int i, int r, int c) {
        // The cell is made current before the press, although
        // RightPressMakesTheClickedCellCurrentFirst shows the press does this on its own.
        grid(i).setCurrent(r, c);
        // The runner receives the menu in place of a user, so choice decides which entry, if any,
        // fires.
        h.ration->setPopupRunner([this](QMenu& m) { choice(m); });
        QTest::mousePress(grid(i).viewport(), Qt::RightButton, {}, CellCentre(grid(i), r, c));
        QTest::mouseRelease(grid(i).viewport(), Qt::RightButton, {}, CellCentre(grid(i), r, c));
    }
};

TEST_F(RationMenuTest, EntriesFollowTheSlotAndTheHandlers) {
    const struct {
        int row;
        bool picker, display;
        bool select, view, del;
    } cases[] = {
        {4, false, false, false, false, false},
        {4, true, true, true, false, false},
        {0, true, true, true, true, true},
        {0, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        h.ration->setPickerHandled(c.picker);
        h.ration->setFeedDisplayHandled(c.display);
        // A fresh choice for each case, so enabled holds only this menu's entries and the empty
        // caption triggers nothing.
        choice = {};
        rightClick(1, c.row, 1);
        EXPECT_EQ(choice.enabled[QStringLiteral("飼料選択")], c.select) << c.row;
        EXPECT_EQ(choice.enabled[QStringLiteral("成分表示")], c.view) << c.row;
        EXPECT_EQ(choice.enabled[QStringLiteral("飼料削除")], c.del) << c.row;
        EXPECT_TRUE(choice.enabled[QStringLiteral("給与量ｸﾘｱ")]);
        EXPECT_TRUE(choice.enabled[QStringLiteral("全部削除")]);
        // The right click sets CurrentRationSlot to the clicked row's slot and leaves no highlight
        // behind.
        EXPECT_EQ(h.doc.windows().CurrentRationSlot, c.row + 1);
        EXPECT_FALSE(grid(1).HighLight());
    }
}

TEST_F(RationMenuTest, SelectOpensThePickerAfterTheMenu) {
    h.ration->setPickerHandled(true);
    std::vector<int> picked;
    // The handler runs while GridSelectPending is 1, then fills slot 14 the way the picker would.
    QObject::connect(h.ration, &ui::RationGrids::requestPicker, [&](int slot) {
        EXPECT_EQ(h.doc.windows().GridSelectPending, 1);
        picked.push_back(slot);
        h.model.ration[slot] = mavrel::sample::Slot(mavrel::sample::Feeds()[4], 0, 1, 80);  // the picker's choice
    });
    choice.caption = QStringLiteral("飼料選択");
    // Row 3 of grid 2 is slot 10 + 3 + 1 = 14.
    rightClick(2, 3, 2);  // an empty slot, 14
    ASSERT_EQ(picked, std::vector<int>{14});
    // After the handler returns, the grid is redrawn from the model, the flag is cleared, one
    // recalculation runs, and the current cell stays at (3, 2).
    EXPECT_EQ(grid(2).TextMatrix(3, 1), QStringLiteral("大豆粕"));
    EXPECT_EQ(h.doc.windows().GridSelectPending, 0);
    EXPECT_EQ(h.recalculations, 1);
    EXPECT_EQ(grid(2).Row(), 3);
    EXPECT_EQ(grid(2).Col(), 2);

    // Closing the menu without a choice opens nothing.
    choice.caption.clear();
    // With an empty caption no entry fires, so there is no second picker request.
    rightClick(2, 4, 2);
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(RationMenuTest, ViewFoodShowsTheSlot) {
    h.ration->setFeedDisplayHandled(true);
    QSignalSpy spy(h.ration, &ui::RationGrids::requestFeedDisplay);
    choice.caption = QStringLiteral("成分表示");
    rightClick(2, 0, 1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 11);
    // Showing the feed leaves slot 0 holding a copy of slot 11's name and values.
    EXPECT_EQ(h.model.ration[0].Name, h.model.ration[11].Name);
    EXPECT_EQ(h.model.ration[0].Values, h.model.ration[11].Values);
}

TEST_F(RationMenuTest, ClearAmounts) {
    const struct {
        int gridIndex;
        ui::Answer answer;
        const char* text;
    } cases[] = {
        {1, ui::Answer::Ok, "左の表の給与量を全部０にします。"},
        {2, ui::Answer::Ok, "右の表の給与量を全部０にします。"},
        {1, ui::Answer::Cancel, "左の表の給与量を全部０にします。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gridIndex);
        // Reloading for each case restores the amounts 8, 20 and 10 in slots 1, 2 and 11.
        mavrel::test::LoadWorkedExample(h.model);
        h.ration->RefreshRationGrids();
        h.recalculations = 0;
        ScriptedResponder r;
        r.expectMessage(QString::fromUtf8(c.text), c.answer);
        choice.caption = QStringLiteral("給与量ｸﾘｱ");
        rightClick(c.gridIndex, 1, 1);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, QStringLiteral("給与量クリア(L)"));
        EXPECT_EQ(r.shown()[0].buttons, ui::Buttons::OkCancel);
        const bool ok = c.answer == ui::Answer::Ok;
        const bool left = c.gridIndex == 1;
        // Ok on grid 1 zeroes slots 1 and 2 but not slot 11; on grid 2 it is the reverse. Cancel
        // changes no amount.
        EXPECT_DOUBLE_EQ(h.model.ration[1].Amount, ok && left ? 0 : 8);
        EXPECT_DOUBLE_EQ(h.model.ration[2].Amount, ok && left ? 0 : 20);
        EXPECT_DOUBLE_EQ(h.model.ration[11].Amount, ok && !left ? 0 : 10);
        EXPECT_EQ(h.model.ration[1].Name.empty(), false) << "feeds stay";
        EXPECT_EQ(grid(1).TextMatrix(0, 2).isEmpty(), ok && left);
        // This differs from deleting everything, which recalculates only on Ok.
        EXPECT_EQ(h.recalculations, 1) << "also on Cancel";
        EXPECT_EQ(grid(c.gridIndex).Row(), 1);
        EXPECT_EQ(grid(c.gridIndex).Col(), 1);
    }
}

TEST_F(RationMenuTest, DeleteFeed) {
    // Cancel runs first, so the Ok pass still finds slot 11's feed; the model is not reloaded
    // between the two passes.
    for (ui::Answer answer : {ui::Answer::Cancel, ui::Answer::Ok}) {
        ScriptedResponder r;
        r.expectMessage(QStringLiteral("削除していいですか?"), answer);
        choice.caption = QStringLiteral("飼料削除");
        rightClick(2, 0, 0);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, QStringLiteral("(11)  配合飼料(乳牛用)"));
        const bool gone = answer == ui::Answer::Ok;
        EXPECT_EQ(h.model.ration[11].Name.empty(), gone);
        EXPECT_DOUBLE_EQ(h.model.ration[11].Amount, gone ? 0 : 10);
        // The pack size from the worked example stays after the feed is removed.
        EXPECT_DOUBLE_EQ(h.model.ration[11].PackSize, 20);
        EXPECT_EQ(grid(2).TextMatrix(0, 1).isEmpty(), gone);
    }
}

// The menu acts on the cell pressed, not on the cell that was current before.
TEST_F(RationMenuTest, RightPressMakesTheClickedCellCurrentFirst) {
    const struct {
        int gridIndex, row, col;  // pressed
        int slot;
    } cases[] = {
        {1, 1, 1, 2},   // same grid, another row
        {2, 9, 2, 20},  // the other grid
        {2, 0, 0, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // Slot 1 is made current before each press, so a menu that acted on the previously current
        // cell would hit slot 1 and fail the kept-name check.
        grid(1).setCurrent(0, 2);  // slot 1 current
        const std::string kept = h.model.ration[1].Name;
        ScriptedResponder r;
        r.expectMessage(QStringLiteral("削除していいですか?"), ui::Answer::Ok);
        choice.caption = QStringLiteral("飼料削除");
        // The runner is set directly, because rightClick would set the current cell itself and
        // hide what the press does.
        h.ration->setPopupRunner([this](QMenu& m) { choice(m); });
        const QPoint at = CellCentre(grid(c.gridIndex), c.row, c.col);
        QTest::mousePress(grid(c.gridIndex).viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(grid(c.gridIndex).viewport(), Qt::RightButton, {}, at);
        ASSERT_EQ(r.shown().size(), 1u);
        const QString slot = QStringLiteral("(%1)").arg(c.slot, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(r.shown()[0].title.startsWith(slot)) << r.shown()[0].title.toStdString();
        // Each case deletes a different slot, so no reload is needed between cases.
        EXPECT_TRUE(h.model.ration[c.slot].Name.empty());
        EXPECT_EQ(h.model.ration[1].Name, kept);
        EXPECT_EQ(grid(c.gridIndex).Row(), c.row);
        EXPECT_EQ(grid(c.gridIndex).Col(), c.col);
        EXPECT_EQ(h.doc.windows().CurrentRationSlot, c.slot);
    }
}

TEST_F(RationMenuTest, DeleteEverything) {
    // Cancel runs first, so the Ok pass still finds all five used slots.
    for (ui::Answer answer : {ui::Answer::Cancel, ui::Answer::Ok}) {
        ScriptedResponder r;
        r.expectMessage(QStringLiteral("給与飼料を全部削除します。"), answer);
        h.recalculations = 0;
        choice.caption = QStringLiteral("全部削除");
        rightClick(1, 0, 2);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, QStringLiteral("全削除"));
        const bool ok = answer == ui::Answer::Ok;
        int used = 0;
        // Five slots are filled: 1, 2 and 11 from the worked example, and 10 and 20 from SetUp.
        for (int s = 1; s <= mavrel::kSlotCount; ++s) used += h.model.ration[s].used() ? 1 : 0;
        EXPECT_EQ(used, ok ? 0 : 5);
        // This differs from clearing amounts, which recalculates even on Cancel.
        EXPECT_EQ(h.recalculations, ok ? 1 : 0);
        EXPECT_EQ(grid(2).TextMatrix(9, 1).isEmpty(), ok);
        EXPECT_EQ(h.model.ration[20].PackPrice, 1600) << "the price fields stay";
    }
    // After Ok removes every feed, the results show a dry matter supply of 0.00kg.
    EXPECT_EQ(h.results->GrdResult()->TextMatrix(1, 2), QStringLiteral("0.00kg"));
}

TEST_F(RationGridsTest, CellActions) {
    h.ration->setPickerHandled(true);
    h.ration->setFeedDisplayHandled(true);
    QSignalSpy picker(h.ration, &ui::RationGrids::requestPicker);
    QSignalSpy display(h.ration, &ui::RationGrids::requestFeedDisplay);
    const struct {
        int row, col;
        bool byEnter;
        int pickerSlot, displaySlot;  // 0: none
        bool editor;
    } cases[] = {
        {0, 0, false, 1, 0, false}, {0, 1, false, 0, 1, false}, {0, 2, false, 0, 0, true}, {4, 0, true, 5, 0, false},
        {4, 1, true, 0, 0, false},  {4, 2, true, 0, 0, false},  {1, 1, true, 0, 2, false}, {1, 2, true, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << (c.byEnter ? " Enter" : " double click"));
        // The spies are cleared for each case so their counts cover only this case's action.
        picker.clear();
        display.clear();
        if (c.byEnter) {
            focusCell(1, c.row, c.col);
            QTest::keyClick(&grid(1), Qt::Key_Return);
        } else {
            focusCell(1, 9, 0);  // the press makes the clicked cell current
            DoubleClick(grid(1), c.row, c.col);
        }
        EXPECT_EQ(picker.count(), c.pickerSlot ? 1 : 0);
        if (c.pickerSlot && picker.count()) {
            EXPECT_EQ(picker.at(0).at(0).toInt(), c.pickerSlot);
        }
        EXPECT_EQ(display.count(), c.displaySlot ? 1 : 0);
        if (c.displaySlot && display.count()) {
            EXPECT_EQ(display.at(0).at(0).toInt(), c.displaySlot);
        }
        EXPECT_EQ(editor()->isVisible(), c.editor);
        // Either action makes the slot of the acted-on row current.
        EXPECT_EQ(h.doc.windows().CurrentRationSlot, c.row + 1);
        // Esc closes the editor without storing, so later cases see unchanged amounts.
        if (c.editor) QTest::keyClick(editor(), Qt::Key_Escape);
        EXPECT_EQ(grid(1).Row(), c.row);
        EXPECT_EQ(grid(1).Col(), c.col);
    }
}

TEST_F(RationGridsTest, WithoutHandlersNothingOpens) {
    // The handlers are never enabled in this test, so Enter on columns 0 and 1 emits neither
    // request.
    QSignalSpy picker(h.ration, &ui::RationGrids::requestPicker);
    QSignalSpy display(h.ration, &ui::RationGrids::requestFeedDisplay);
    for (int col : {0, 1}) {
        focusCell(1, 0, col);
        QTest::keyClick(&grid(1), Qt::Key_Return);
    }
    EXPECT_EQ(picker.count(), 0);
    EXPECT_EQ(display.count(), 0);
    // No feed was shown, so slot 0 received no copy and stays empty.
    EXPECT_TRUE(h.model.ration[0].Name.empty());
}

}  // namespace
