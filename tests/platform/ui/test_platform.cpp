// The platform layer: twips, the grid control, the floating cell editor, the
// dialog seam and the application set-up, on the offscreen platform.
#include "platform/ui/appsetup.h"
#include "platform/ui/celleditor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/twips.h"
#include "tests/support/ui/scriptedresponder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace ui = mavrel::ui;
using mavrel::test::DialogKind;
using mavrel::test::ScriptedResponder;

namespace {

// ---------------------------------------------------------------- twips

TEST(Twips, ConversionRoundsToNearestPixel) {
    // One conversion case: a length in twips, the twips-per-pixel factor, and the whole pixel
    // count expected. The rows below work as follows. 4108 / 15 = 273.87 gives 274, and 500 / 15 =
    // 33.3 gives 33. Halves round away from zero: 7.5 / 15 = 0.5 gives 1, and -7.5 gives -1. 7.4 /
    // 15 = 0.493 gives 0.
    struct Case {
        double twips, tpp;
        int pixels;
    };
    const Case cases[] = {
        {240, 15, 16}, {4108, 15, 274}, {7.5, 15, 1},    {7.4, 15, 0}, {-7.5, 15, -1},
        {240, 12, 20}, {500, 15, 33},   {3200, 15, 213}, {0, 15, 0},
    };
    // The failure message names the twips value and the factor, so a failing row can be found
    // among the nine.
    for (const Case& c : cases) {
        EXPECT_EQ(ui::TwipsToPixels(c.twips, c.tpp), c.pixels) << c.twips << " twips at " << c.tpp;
    }
    // The reverse conversion multiplies without rounding: 16 px × 15 = 240 and 20 px × 12 = 240
    // twips.
    EXPECT_DOUBLE_EQ(ui::PixelsToTwips(16, 15), 240);
    EXPECT_DOUBLE_EQ(ui::PixelsToTwips(20, 12), 240);
}

TEST(Twips, At96DpiFifteenTwipsPerPixel) {
    // Every expected number below assumes 1440 twips per inch on a 96 DPI screen, which is 15
    // twips per pixel, so other screens skip the test rather than fail.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchX() != 96) GTEST_SKIP() << "screen is not at 96 DPI";
    EXPECT_EQ(ui::TwipsPerPixelX(), 15);
    // The screen-factor form of the conversion: (4108 + 60) / 15 = 277.87 pixels, which rounds to
    // 278.
    EXPECT_EQ(ui::TwipsToPixelsX(4108 + 4 * 15), 278);
    EXPECT_EQ(ui::PixelsToTwipsY(11), 165);
    // Each of the four values is converted on its own: 120/15 = 8, 3360/15 = 224, 4108/15 = 273.9
    // → 274, 2500/15 = 166.7 → 167.
    EXPECT_EQ(ui::TwipsRect(120, 3360, 4108, 2500), QRect(8, 224, 274, 167));
}

// ---------------------------------------------------------------- grid

// A form with grids laid out as the windows do: the ration grid (10 x 3, no
// headings) and the prices grid (21 x 4, heading row and column, scroll bar).
class GridTest : public ::testing::Test {
protected:
    // The form is large enough for a ration grid at 4440 twips (296 px) plus its width, and it
    // sits at the origin. Positions mapped to it can then be compared directly.
    void SetUp() override {
        form.resize(900, 700);
        form.move(0, 0);
    }

    // Builds a 10 × 3 grid with no fixed rows or columns and column widths of 300, 3200 and 600
    // twips. Only the third column is right-aligned. The default position is used by most tests,
    // and a second grid is placed beside it at left 4440.
    ui::Grid* rationGrid(double left = 120, double top = 3360) {
        auto* g = new ui::Grid(&form);
        g->setRows(10);
        g->setCols(3);
        g->setFixedRows(0);
        g->setFixedCols(0);
        const int widths[] = {300, 3200, 600};
        for (int c = 0; c < 3; ++c) g->setColWidth(c, widths[c]);
        for (int r = 0; r < 10; ++r) g->setRowHeight(r, 240);
        g->setColAlignment(2, ui::kAlignRight);
        // At 15 twips per pixel the width is 4108 + 60 = 4168 twips. The height is 10 × 240 + 11 ×
        // 15 + 8 = 2573 twips, which holds all ten rows, so VisibleRows comes out as 10.
        g->setTwipsGeometry(left, top, 4108 + 4 * ui::TwipsPerPixelX(),
                            10 * g->RowHeight(0) + 11 * ui::TwipsPerPixelY() + 8);
        return g;
    }

    // Builds the 21 × 4 grid with one fixed heading row and one fixed heading column. The column
    // widths are 500, 3200, 700 and 700 twips, and a vertical scroll bar is shown. Its height of
    // eleven rows shows the heading and ten of the twenty data rows.
    ui::Grid* pricesGrid() {
        auto* g = new ui::Grid(&form);
        g->setRows(21);
        g->setCols(4);
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setScrollBars(ui::ScrollBars::Vertical);
        const int widths[] = {500, 3200, 700, 700};
        for (int c = 0; c < 4; ++c) g->setColWidth(c, widths[c]);
        for (int r = 0; r < 21; ++r) g->setRowHeight(r, 240);
        for (int c : {0, 2, 3}) g->setColAlignment(c, ui::kAlignRight);
        g->setFixedAlignment(0, ui::kAlignRight);
        const double tpx = ui::TwipsPerPixelX(), tpy = ui::TwipsPerPixelY();
        // The width is the scroll bar's pixel width in twips, plus 6 px, plus 5108 twips against
        // the 5100 twips of the columns. The height is 11 × 240 + 12 × 15 + 8 twips at 96 DPI.
        g->setTwipsGeometry(300, 200, ui::VerticalScrollBarWidth() * tpx + 6 * tpx + 5108,
                            11 * g->RowHeight(0) + 12 * tpy + 8);
        return g;
    }

    // Focus and window activation tests need the form to be the active window. A fatal assertion
    // inside this helper only returns from the helper, not from the calling test.
    void showActive() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Gives the cell's centre in viewport coordinates, the coordinates QTest mouse events on
    // viewport() expect. Hidden or scrolled-off cells give a rectangle outside the visible area.
    static QPoint cellCentre(ui::Grid* g, int r, int c) { return g->visualRect(g->model()->index(r, c)).center(); }

    // Parent of every grid and editor the helpers create, so Qt deletes them with the fixture.
    QWidget form;
};

// Checks that twips positions are derived from the drawn pixel positions rather than by summing
// twips. Column 1 starts at 300 / 15 = 20 px. Column 2 starts at 20 + 213 = 233 px, which reads
// back as 233 × 15 = 3495 twips, not 300 + 3200 = 3500.
TEST_F(GridTest, PositionsInTwipsMatchTheDrawnCells) {
    ui::Grid* g = rationGrid();
    form.show();
    struct Case {
        int col, pos;
    };
    // Whole pixels: 300 twips = 20 px, 3200 = 213.3 -> 213 px.
    const Case cols[] = {{0, 0}, {1, 300}, {2, 3495}};
    // Each column is checked twice: against the expected twips value and against the converted
    // viewport position.
    for (const Case& c : cols) {
        EXPECT_EQ(g->ColPos(c.col), c.pos) << c.col;
        EXPECT_EQ(g->ColPos(c.col), ui::PixelsToTwipsX(g->columnViewportPosition(c.col)));
    }
    // Rows are 240 twips = 16 px exactly, so row r is drawn at 16r px and reads back as 240r twips
    // with no rounding loss.
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(g->RowPos(r), r * 240) << r;
        EXPECT_EQ(g->RowPos(r), ui::PixelsToTwipsY(g->rowViewportPosition(r)));
    }
    EXPECT_EQ(g->ColWidth(1), 3200);
    EXPECT_EQ(g->RowHeight(9), 240);
    EXPECT_EQ(g->VisibleRows(), 10);
    // Left and Top give back the twips geometry the grid was given, 120 and 3360, not a value
    // rounded through pixels.
    EXPECT_EQ(g->Left(), 120);
    EXPECT_EQ(g->Top(), 3360);
}

TEST_F(GridTest, HeadingRowStaysWhileRowsScroll) {
    ui::Grid* g = pricesGrid();
    form.show();
    // Ten of the twenty data rows fit, and the first scrollable row, row 1, starts at the top
    // under the heading.
    EXPECT_EQ(g->VisibleRows(), 10);
    EXPECT_EQ(g->TopRow(), 1);
    struct Case {
        int set, top;
    };
    // Setting the top row clamps it to the range 1 to 11. 11 = 21 rows − 10 visible is the last
    // top row that still fills the view (rows 11 to 20). 0 and −3 land on row 1 because row 0 is
    // the fixed heading.
    const Case tops[] = {{5, 5}, {99, 11}, {11, 11}, {0, 1}, {-3, 1}};
    for (const Case& c : tops) {
        g->setTopRow(c.set);
        EXPECT_EQ(g->TopRow(), c.top) << c.set;
    }
    // With row 5 on top, rows 1 to 4 are hidden. Row 5 is drawn one row height (16 px) below the
    // heading, which stays at pixel 0.
    g->setTopRow(5);
    EXPECT_EQ(g->rowViewportPosition(0), 0);  // the heading row is still drawn on top
    EXPECT_EQ(g->rowViewportPosition(5), ui::TwipsToPixelsY(240));
    EXPECT_TRUE(g->isRowHidden(3));
    // RowPos counts from the grid's top edge, so row 5 under the heading is at 240 and row 6 at
    // 480. A hidden row gets a negative position counted back from the top row: row 3 is two rows
    // above row 5, which gives 240 − 2 × 240 = −240.
    EXPECT_EQ(g->RowPos(5), 240);
    EXPECT_EQ(g->RowPos(6), 480);
    EXPECT_EQ(g->RowPos(3), -240);
    EXPECT_EQ(g->RowPos(6), ui::PixelsToTwipsY(g->rowViewportPosition(6)));

    // The scroll bar follows TopRow and moves it.
    QScrollBar* bar = nullptr;
    // The vertical bar is searched for among all child scroll bars, and only a visible vertical
    // one is kept. If several match, the last one found is used.
    for (QScrollBar* b : g->findChildren<QScrollBar*>())
        if (b->isVisible() && b->orientation() == Qt::Vertical) bar = b;
    ASSERT_NE(bar, nullptr);
    // The bar's value is the top row minus one (5 → 4), and its maximum 10 matches the top-row
    // limit of 11.
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(bar->maximum(), 10);
    // Moving the bar moves the top row the other way round: value 8 gives top row 9.
    bar->setValue(8);
    EXPECT_EQ(g->TopRow(), 9);
}

// Each case sets a starting top row and current cell, presses one key, and expects a current cell
// and top row afterwards.
TEST_F(GridTest, ArrowKeysMoveBetweenScrollableCellsAndKeepTheRowVisible) {
    ui::Grid* g = pricesGrid();
    form.show();
    struct Case {
        int top, row, col;
        Qt::Key key;
        int row2, col2, top2;
    };
    // With top row 1, rows 1 to 10 are visible, so Down from row 10 moves to 11 and scrolls the
    // top to 2. PageDown from row 1 moves by the ten visible rows to row 11 and scrolls one row.
    // PageUp from row 12 goes to 2, and the top follows to 2. Up at row 1, Down at row 20, Left in
    // column 1 and Right in column 3 all stay put.
    const Case cases[] = {
        {1, 10, 2, Qt::Key_Down, 11, 2, 2},                                     // off the last visible row: scrolls one
        {1, 9, 2, Qt::Key_Down, 10, 2, 1},     {5, 5, 2, Qt::Key_Up, 4, 2, 4},  // up from the top row
        {5, 7, 2, Qt::Key_Up, 6, 2, 5},        {1, 1, 2, Qt::Key_Up, 1, 2, 1},  // never into the heading row
        {11, 20, 3, Qt::Key_Down, 20, 3, 11},  {1, 4, 1, Qt::Key_Left, 4, 1, 1},  // nor into the heading column
        {1, 4, 2, Qt::Key_Left, 4, 1, 1},      {1, 4, 3, Qt::Key_Right, 4, 3, 1},
        {1, 1, 1, Qt::Key_PageDown, 11, 1, 2}, {8, 12, 1, Qt::Key_PageUp, 2, 1, 2},
    };
    for (const Case& c : cases) {
        // The top row is set before the current cell so that each case starts from a known view.
        // setCurrent could itself scroll to show its row.
        g->setTopRow(c.top);
        g->setCurrent(c.row, c.col);
        QTest::keyClick(g, c.key);
        EXPECT_EQ(g->Row(), c.row2) << c.row << " key " << c.key;
        EXPECT_EQ(g->Col(), c.col2) << c.row << " key " << c.key;
        EXPECT_EQ(g->TopRow(), c.top2) << c.row << " key " << c.key;
    }
}

TEST_F(GridTest, SelChangeOnlyWhenTheCurrentCellChanges) {
    ui::Grid* g = pricesGrid();
    form.show();
    // The current cell is set before the spy exists, so this move is not counted.
    g->setCurrent(1, 1);
    QSignalSpy spy(g, &ui::Grid::selChange);
    // Setting the row that is already current raises no selChange.
    g->setRow(1);
    EXPECT_EQ(spy.count(), 0);
    g->setRow(2);
    g->setCol(3);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Right);  // already in the last column
    // Three changes are counted: setRow(2), setCol(3) and the Down key. Right in the last column
    // does not move and adds nothing.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(GridTest, MouseDownComesBeforeTheMoveAndHeadingsCannotBeChosen) {
    ui::Grid* g = pricesGrid();
    showActive();
    g->setCurrent(1, 1);
    // The row is stored at the moment of each mouseDown, which shows whether the signal came
    // before or after the current cell moved.
    std::vector<std::pair<int, int>> downs;  // (button, row at that moment)
    QObject::connect(g, &ui::Grid::mouseDown, g, [&](int button, Qt::KeyboardModifiers) {
        downs.push_back({button, g->Row()});
    });
    QSignalSpy dbl(g, &ui::Grid::dblClick);

    struct Case {
        Qt::MouseButton button;
        int r, c;
        int button2, row2, col2;
    };
    // Each case gives a button, the cell clicked, and the button number, row and column expected.
    // Clicks on the heading row or column raise mouseDown (1 for left) but leave the cell at (3,
    // 2). The right button reports 2 and does not move. Only the last left click moves to (6, 3).
    const Case cases[] = {
        {Qt::LeftButton, 3, 2, 1, 3, 2},  {Qt::LeftButton, 0, 2, 1, 3, 2},  // heading row
        {Qt::LeftButton, 5, 0, 1, 3, 2},                                    // heading column
        {Qt::RightButton, 6, 3, 2, 3, 2},                                   // the right button leaves the current cell
        {Qt::LeftButton, 6, 3, 1, 6, 3},
    };
    // The row before each click. mouseDown must report this row, never the one the click moves to.
    int before = g->Row();
    for (const Case& c : cases) {
        downs.clear();
        QTest::mouseClick(g->viewport(), c.button, {}, cellCentre(g, c.r, c.c));
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].first, c.button2);
        // On failure, the message says the signal was raised after the move.
        EXPECT_EQ(downs[0].second, before) << "raised after the move";
        EXPECT_EQ(g->Row(), c.row2);
        EXPECT_EQ(g->Col(), c.col2);
        before = g->Row();
    }
    // After all the clicks exactly one item is selected, the current cell (6, 3): the selection
    // follows the current cell and does not grow.
    EXPECT_EQ(g->selectedItems().size(), 1);
    EXPECT_EQ(g->selectedItems().front(), g->item(6, 3));

    // A double click on a data cell raises dblClick once and makes row 8 current. The same on the
    // heading row raises nothing, so the count stays at 1.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 8, 2));
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(g->Row(), 8);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 0, 2));
    EXPECT_EQ(dbl.count(), 1);
}

// keyPress hands its character code as a reference. Handlers on a direct connection run in the
// order they were connected, so a change made by the first handler is what the second one sees.
TEST_F(GridTest, KeyPressDeliversCharacterCodesByReference) {
    ui::Grid* g = rationGrid();
    form.show();
    std::vector<int> seen, seenAfter;
    // The first handler swallows digits; the second sees what is left.
    QObject::connect(g, &ui::Grid::keyPress, g, [&](int& ch) {
        seen.push_back(ch);
        // Setting the code to 0 swallows a digit for every later handler.
        if (ch >= '0' && ch <= '9') ch = 0;
    });
    QObject::connect(g, &ui::Grid::keyPress, g, [&](int& ch) { seenAfter.push_back(ch); });

    // One case: the key, the character to type (0 when the key is sent by code), the modifiers,
    // and the code keyPress should carry.
    struct Case {
        Qt::Key key;
        char text;
        Qt::KeyboardModifiers mods;
        int code;
    };  // code -1: none
    // Return and Enter both give 13, Backspace 8, Escape 27, and printable characters their own
    // code. Left, Delete, F1 and Ctrl+A raise no keyPress at all.
    const Case cases[] = {
        {Qt::Key_Return, 0, {}, 13},
        {Qt::Key_Enter, 0, {}, 13},
        {Qt::Key_Backspace, 0, {}, 8},
        {Qt::Key_Escape, 0, {}, 27},
        {Qt::Key_7, '7', {}, '7'},
        {Qt::Key_Period, '.', {}, '.'},
        {Qt::Key_A, 'a', {}, 'a'},
        {Qt::Key_Left, 0, {}, -1},
        {Qt::Key_Delete, 0, {}, -1},
        {Qt::Key_F1, 0, {}, -1},
        {Qt::Key_A, 'a', Qt::ControlModifier, -1},
    };
    for (const Case& c : cases) {
        seen.clear();
        seenAfter.clear();
        // Printable keys are sent as characters so that the event carries text. The others are
        // sent by key code with no text.
        if (c.text)
            QTest::keyClick(g, c.text, c.mods);
        else
            QTest::keyClick(g, c.key, c.mods);
        // For keys that should raise nothing, only the first handler's record is checked, and the
        // case ends there.
        if (c.code < 0) {
            EXPECT_TRUE(seen.empty()) << c.key;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << c.key;
        EXPECT_EQ(seen[0], c.code);
        ASSERT_EQ(seenAfter.size(), 1u);
        // The second handler sees 0 for digits, because the first handler zeroed them, and the
        // unchanged code for anything else.
        EXPECT_EQ(seenAfter[0], c.code >= '0' && c.code <= '9' ? 0 : c.code);
    }
}

// keyDown must come before the grid acts on the key, and keyUp must come once per real release,
// not for auto-repeat releases.
TEST_F(GridTest, KeyDownBeforeTheMoveAndKeyUpOncePerRelease) {
    ui::Grid* g = rationGrid();
    form.show();
    g->setCurrent(4, 2);
    std::vector<std::pair<int, int>> downs;  // (key, row then)
    std::vector<int> ups;
    QObject::connect(g, &ui::Grid::keyDown, g, [&](int key, Qt::KeyboardModifiers) {
        downs.push_back({key, g->Row()});
    });
    QObject::connect(g, &ui::Grid::keyUp, g, [&](int key, Qt::KeyboardModifiers) { ups.push_back(key); });
    // Down from row 4 reports (Key_Down, 4) while the row is still 4, and afterwards the row is 5.
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], std::make_pair(int(Qt::Key_Down), 4));
    EXPECT_EQ(g->Row(), 5);

    ups.clear();
    QTest::keyClick(g, Qt::Key_Delete);
    // A synthetic key release with the auto-repeat flag set. It is sent after a real press and
    // release of Delete and must not add a second keyUp.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(g, &repeat);
    EXPECT_EQ(ups, std::vector<int>{Qt::Key_Delete});
}

// Two ration grids side by side act as one table. The left grid's keyDown handler passes the
// current row and the focus to the right grid when Right is pressed in the last column.
TEST_F(GridTest, KeyDownHandlerThatPassesTheFocusStopsTheMove) {
    ui::Grid* left = rationGrid(120, 3360);
    ui::Grid* right = rationGrid(4440, 3360);
    showActive();
    // The two grids as one table: Right from the last column goes over.
    QObject::connect(left, &ui::Grid::keyDown, left, [&](int key, Qt::KeyboardModifiers) {
        // Only the second Right, pressed in column 2, hands over. The first one moves the left
        // grid from column 1 to 2 as usual.
        if (key == Qt::Key_Right && left->Col() == 2) {
            right->setCurrent(left->Row(), 0);
            right->setFocus();
        }
    });
    QSignalSpy gotFocus(right, &ui::Grid::gotFocus);
    left->setFocus();
    left->setCurrent(6, 1);
    QTest::keyClick(left, Qt::Key_Right);
    EXPECT_EQ(left->Col(), 2);
    EXPECT_TRUE(left->hasFocus());
    // After the handover, the left grid is still in column 2, the right grid has the focus and
    // gotFocus fired once, and row 6 was carried over into column 0.
    QTest::keyClick(left, Qt::Key_Right);
    EXPECT_EQ(left->Col(), 2);
    EXPECT_TRUE(right->hasFocus());
    EXPECT_EQ(gotFocus.count(), 1);
    EXPECT_EQ(right->Row(), 6);
    EXPECT_EQ(right->Col(), 0);

    // Also where the grid could have moved: the key was taken by the handler.
    QObject::connect(right, &ui::Grid::keyDown, right, [&](int key, Qt::KeyboardModifiers) {
        // Here the grid could have moved from row 6 to 7. Because the handler took the focus away
        // during keyDown, the grid drops the key and the row stays 6.
        if (key == Qt::Key_Down) left->setFocus();
    });
    QTest::keyClick(right, Qt::Key_Down);
    EXPECT_TRUE(left->hasFocus());
    EXPECT_EQ(right->Row(), 6);
}

TEST_F(GridTest, GotFocusFromWidgetsNotFromWindowActivation) {
    ui::Grid* g = rationGrid();
    auto* other = rationGrid(4440, 3360);
    showActive();
    // Moving the focus from another grid gives one gotFocus.
    QSignalSpy got(g, &ui::Grid::gotFocus);
    other->setFocus();
    g->setFocus();
    EXPECT_EQ(got.count(), 1);
    // A second top-level window takes activation and then gives it back. The grid keeps its focus,
    // and no second gotFocus is raised.
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(got.count(), 1);
}

TEST_F(GridTest, GridDisabledForInputTakesNothing) {
    ui::Grid* g = pricesGrid();
    // Input is switched off before the form is shown and before any click or key arrives.
    g->setInputEnabled(false);
    showActive();
    // A click on a data cell and a Down key raise no mouseDown, keyDown or selChange, and the grid
    // cannot take the focus.
    QSignalSpy down(g, &ui::Grid::mouseDown), key(g, &ui::Grid::keyDown), sel(g, &ui::Grid::selChange);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 4, 2));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(key.count(), 0);
    EXPECT_EQ(sel.count(), 0);
    EXPECT_EQ(g->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(g->hasFocus());
    // It still looks like an enabled grid and code still writes its cells.
    EXPECT_TRUE(g->isEnabled());
    // Code can still move the current cell and write into it while input is off. The current cell
    // is still not shown as selected.
    g->setCurrent(3, 2);
    g->setText(QStringLiteral("12.5"));
    EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("12.5"));
    EXPECT_TRUE(g->selectedItems().isEmpty());
}

// Numbers are written as plain decimals: no trailing zeros (10.0 gives "10"), no exponent
// (1234567.5 stays whole), and zero as "0".
TEST_F(GridTest, TextOfNumbersIsPlainDecimal) {
    ui::Grid* g = rationGrid();
    g->setCurrent(2, 2);
    struct Case {
        double value;
        QString text;
    };
    // Each value goes through setText on the current cell (2, 2), and is read back through both
    // Text and TextMatrix.
    const Case cases[] = {
        {2.5, QStringLiteral("2.5")},     {10.0, QStringLiteral("10")},
        {0.1, QStringLiteral("0.1")},     {1234567.5, QStringLiteral("1234567.5")},
        {-0.25, QStringLiteral("-0.25")}, {0, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        g->setText(c.value);
        EXPECT_EQ(g->Text(), c.text) << c.value;
        EXPECT_EQ(g->TextMatrix(2, 2), c.text);
    }
    // 0.1f widened to double would print as 0.10000000149011612. The float overload gives "0.1",
    // and 66.7f gives "66.7" the same way.
    g->setText(0.1f);  // a single-precision value keeps its 7 digits
    EXPECT_EQ(g->Text(), QStringLiteral("0.1"));
    // The int overload writes the integer as it is.
    g->setText(20);
    EXPECT_EQ(g->Text(), QStringLiteral("20"));
    g->setTextMatrix(9, 1, 66.7f);
    EXPECT_EQ(g->TextMatrix(9, 1), QStringLiteral("66.7"));
    // Outside the grid nothing is written and nothing read.
    g->setTextMatrix(10, 0, QStringLiteral("x"));
    // Row 10 is past the last row, 9, so the setTextMatrix above is ignored and reading it gives a
    // null QString.
    EXPECT_EQ(g->TextMatrix(10, 0), QString());
}

// Code can make a heading cell current with setRow(0) and then write it through setText, even
// though users can never pick heading cells.
TEST_F(GridTest, CodeWritesHeadingsThroughTheCurrentCell) {
    ui::Grid* g = pricesGrid();
    const QString headings[] = {QString(), QStringLiteral("   飼 料 名"), QStringLiteral(" 規格"),
                                QStringLiteral(" 価格")};
    g->setRow(0);
    for (int c = 0; c < 4; ++c) {
        g->setCol(c);
        g->setText(headings[c]);
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->TextMatrix(0, c), headings[c]);
    // Row numbers go into the fixed column through the int overload of setTextMatrix: row 20 reads
    // "20".
    for (int r = 1; r <= 20; ++r) g->setTextMatrix(r, 0, r);
    EXPECT_EQ(g->TextMatrix(20, 0), QStringLiteral("20"));
    // Heading cells are never selectable.
    EXPECT_FALSE(g->item(0, 2)->flags() & Qt::ItemIsSelectable);
    // Cells in the fixed row and the fixed column have the selectable flag cleared. Data cells
    // such as (7, 1) keep it.
    EXPECT_FALSE(g->item(7, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(g->item(7, 1)->flags() & Qt::ItemIsSelectable);
}

// Colour in the middle of a cell as drawn, and the horizontal extent of its text.
struct CellPaint {
    // Sampled at the cell's horizontal centre, 2 px under its top edge.
    QColor middle;
    // Both stay −1 when no dark pixel is found in the cell.
    int inkLeft = -1, inkRight = -1;  // relative to the cell's left edge
};

// Styles shade the highlight slightly.
bool Near(const QColor& a, const QColor& b) {
    // Two colours count as near when each of red, green and blue differs by less than 16.
    return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
           std::abs(a.blue() - b.blue()) < 16;
}

// Grabs the viewport as drawn and scans the cell column by column. A column counts as ink when any
// pixel in it has a gray level under 100. inkLeft is the first such column and inkRight the last.
CellPaint Paint(ui::Grid* g, int r, int c) {
    const QImage img = g->viewport()->grab().toImage();
    const QRect cell = g->visualRect(g->model()->index(r, c));
    CellPaint p;
    p.middle = img.pixelColor(cell.center().x(), cell.top() + 2);
    // QRect::right() and bottom() are the last pixel inside the cell, so the strict comparisons
    // leave the cell's last column and last row out of the scan.
    for (int x = cell.left(); x < cell.right(); ++x) {
        for (int y = cell.top(); y < cell.bottom(); ++y) {
            if (qGray(img.pixel(x, y)) < 100) {
                if (p.inkLeft < 0) p.inkLeft = x - cell.left();
                p.inkRight = x - cell.left();
                // One dark pixel is enough for a column, so the scan goes on to the next column.
                break;
            }
        }
    }
    return p;
}

// Highlighting is checked on the current cell with the focus and the window active. Non-current
// cells show the Base colour, and both the heading row and the heading column use the Button
// colour.
TEST_F(GridTest, HighLightHeadingsAndAlignmentAsDrawn) {
    ui::Grid* g = pricesGrid();
    showActive();
    g->setFocus();
    g->setCurrent(2, 1);
    // The active-group Highlight colour is used because the window is active while painting.
    const QColor base = g->palette().color(QPalette::Base);
    const QColor highlight = g->palette().color(QPalette::Active, QPalette::Highlight);
    g->setHighLight(true);
    EXPECT_TRUE(Near(Paint(g, 2, 1).middle, highlight));
    g->setHighLight(false);
    // With highlighting off the current cell must not look highlighted, but it may still carry
    // some focus mark, so only "not near" is checked.
    EXPECT_FALSE(Near(Paint(g, 2, 1).middle, highlight));  // at most a focus mark remains
    EXPECT_EQ(Paint(g, 3, 1).middle, base);
    EXPECT_EQ(Paint(g, 0, 2).middle, g->palette().color(QPalette::Button));
    EXPECT_EQ(Paint(g, 6, 0).middle, g->palette().color(QPalette::Button));

    // Column 2 is right-aligned, column 1 left-aligned; the fixed column right.
    g->setCurrent(1, 1);
    // A one-character text in the wide left-aligned column, in the narrow right-aligned column,
    // and in the fixed right-aligned column. None of these cells is the current one.
    g->setTextMatrix(4, 1, QStringLiteral("1"));
    g->setTextMatrix(4, 2, QStringLiteral("1"));
    g->setTextMatrix(4, 0, QStringLiteral("4"));
    // Column widths in pixels, used to set the bounds for where the ink may fall.
    const int wide = g->columnWidth(1), narrow = g->columnWidth(2), fixed = g->columnWidth(0);
    const CellPaint left = Paint(g, 4, 1), right = Paint(g, 4, 2), heading = Paint(g, 4, 0);
    ASSERT_GE(left.inkLeft, 0);
    ASSERT_GE(right.inkLeft, 0);
    ASSERT_GE(heading.inkLeft, 0);
    // Left-aligned ink ends in the first quarter of the wide column. Right-aligned ink starts past
    // the middle of its column.
    EXPECT_LT(left.inkRight, wide / 4);
    EXPECT_GT(right.inkLeft, narrow / 2);
    EXPECT_GT(heading.inkLeft, fixed / 2);
    // Changing a column's alignment after drawing moves the text: column 2 now inks only its left
    // half.
    g->setColAlignment(2, ui::kAlignLeft);
    EXPECT_LT(Paint(g, 4, 2).inkRight, narrow / 2);
}

// The current cell keeps a weaker mark when the grid loses the focus. It is neither near the
// highlight colour nor the plain Base colour, and the strong highlight comes back with the focus.
TEST_F(GridTest, WithoutTheFocusTheCurrentCellIsMarkedWeaker) {
    ui::Grid* g = rationGrid();
    // A second, default grid exists only to take the focus away from the first.
    auto* other = new ui::Grid(&form);
    other->setTwipsGeometry(120, 120, 1200, 600);
    showActive();
    g->setFocus();
    g->setCurrent(3, 1);
    const QColor base = g->palette().color(QPalette::Base);
    const QColor highlight = g->palette().color(QPalette::Active, QPalette::Highlight);
    // With the focus, the current cell (3, 1) is drawn near the highlight colour. The rest of the
    // test depends on that.
    ASSERT_TRUE(Near(Paint(g, 3, 1).middle, highlight));
    other->setFocus();
    ASSERT_FALSE(g->hasFocus());
    const QColor weak = Paint(g, 3, 1).middle;
    EXPECT_FALSE(Near(weak, highlight));
    // The weak mark must still differ from an unmarked cell, such as (4, 1) checked next.
    EXPECT_NE(weak, base);  // still marked
    EXPECT_EQ(Paint(g, 4, 1).middle, base);
    g->setFocus();
    EXPECT_TRUE(Near(Paint(g, 3, 1).middle, highlight));
}

// ---------------------------------------------------------------- cell editor

// Types each character as a key press (Backspace for "\b"; characters
// beyond ASCII arrive as text, as from an input method).
void TypeText(QWidget* w, const QString& text) {
    // Backspace is sent by key. ASCII characters are sent as key clicks with text. Anything else
    // goes out as a key press alone, with key code 0 and the character as text, and no release.
    for (const QChar ch : text) {
        if (ch == QChar(8)) {
            QTest::keyClick(w, Qt::Key_Backspace);
        } else if (ch.unicode() < 128) {
            QTest::keyClick(w, char(ch.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
}

// Reuses the grid fixture's form and grid builders, and adds one cell editor on the same form.
class EditorTest : public GridTest {
protected:
    // The editor's text after typing `keys` into it, opened with `text`.
    QString typed(const QString& start, QChar first, const QString& keys) {
        // begin receives the starting text and, when given, the character that opened the editor,
        // before any keys are typed.
        editor->begin(start, first);
        TypeText(editor, keys);
        return editor->text();
    }
    // Made when the fixture is built and owned by the form, so it is deleted with it.
    ui::CellEditor* editor = new ui::CellEditor(&form);
};

TEST_F(EditorTest, LiesOverTheCellItEdits) {
    ui::Grid* ration = rationGrid();
    ui::Grid* prices = pricesGrid();
    form.show();
    // The prices grid is scrolled to top row 5 first, so the editor is placed over a scrolled
    // grid, where RowPos differs from row × 240.
    prices->setTopRow(5);
    struct Case {
        ui::Grid* g;
        int r, c, height;
    };
    // Each case gives a grid, a cell and the editor height in twips. The height is passed
    // separately and not taken from the row.
    const Case cases[] = {{ration, 0, 2, 240}, {ration, 9, 2, 240}, {ration, 3, 1, 240},
                          {prices, 7, 3, 240}, {prices, 5, 2, 240}, {prices, 15, 3, 240}};
    for (const Case& c : cases) {
        editor->placeOver(*c.g, c.r, c.c, c.height);
        const QRect cell = c.g->visualRect(c.g->model()->index(c.r, c.c));
        // Grid left + ColPos + 1 px: the border, so exactly on the drawn cell.
        EXPECT_EQ(editor->geometry().topLeft(), c.g->viewport()->mapTo(&form, cell.topLeft())) << c.r << "," << c.c;
        // The same corner computed from twips: the grid's x plus ColPos in pixels plus 1 px, and
        // likewise for y with RowPos.
        EXPECT_EQ(editor->geometry().topLeft(), QPoint(c.g->x() + ui::TwipsToPixelsX(c.g->ColPos(c.c)) + 1,
                                                       c.g->y() + ui::TwipsToPixelsY(c.g->RowPos(c.r)) + 1));
        // The width is the column width in pixels. The height comes from the height argument
        // converted with the Y factor.
        EXPECT_EQ(editor->width(), ui::TwipsToPixelsX(c.g->ColWidth(c.c)));
        EXPECT_EQ(editor->height(), ui::TwipsToPixelsY(c.height));
    }
    // Editor and grid on different parents of one form.
    auto* frame = new QWidget(&form);
    // The frame is offset (40, 30) in the form and the grid (10, 20) in the frame. Both offsets
    // must be included when the editor, a child of the form, is placed over the grid.
    frame->setGeometry(40, 30, 600, 500);
    ui::Grid* inner = new ui::Grid(frame);
    inner->setGeometry(10, 20, 300, 200);
    frame->show();
    inner->show();
    editor->placeOver(*inner, 1, 1, 240);
    // Compared through the viewport mapped all the way to the form, which adds up every parent's
    // offset.
    EXPECT_EQ(editor->geometry().topLeft(),
              inner->viewport()->mapTo(&form, inner->visualRect(inner->model()->index(1, 1)).topLeft()));
}

TEST_F(EditorTest, OnlyDigitsOnePointAndBackspaceGetIn) {
    struct Case {
        QString start;
        QChar first;
        QString keys;
        QString result;
    };
    // A null character: opened without a typed character, as when editing starts on the cell's own
    // text.
    const QChar none;
    // Letters, signs, exponents, a full-width digit and a space are dropped. A second point is
    // dropped. Input stops at six characters, so "1234567" gives "123456". Backspace deletes. When
    // opened on a cell the selected old text is replaced, even by a point. A first character opens
    // with just that character; a Backspace as first character leaves the editor empty. A longer
    // stored text is shown whole, and the six-character limit is back for the next edit.
    const Case cases[] = {
        {QString(), none, QStringLiteral("12a3"), QStringLiteral("123")},
        {QString(), none, QStringLiteral("1.2.3"), QStringLiteral("1.23")},
        {QString(), none, QStringLiteral("-5+e"), QStringLiteral("5")},
        {QString(), none, QStringLiteral("1234567"), QStringLiteral("123456")},
        {QString(), none, QStringLiteral("７ab "), QString()},
        {QString(), none, QStringLiteral("12\b"), QStringLiteral("1")},
        // Opened on a cell: the whole text is selected and typing replaces it,
        // also with a point while the old text had one.
        {QStringLiteral("2.5"), none, QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("2.5"), none, QStringLiteral(".5"), QStringLiteral(".5")},
        // Opened by a typed character: it is the content, the caret behind it.
        {QStringLiteral("2.5"), u'7', QStringLiteral("5"), QStringLiteral("75")},
        {QStringLiteral("2.5"), u'.', QStringLiteral("5."), QStringLiteral(".5")},
        {QStringLiteral("2.5"), QChar(8), QStringLiteral("3"), QStringLiteral("3")},
        // A stored value longer than the typing limit is shown whole, and
        // the limit is back for the next edit.
        {QStringLiteral("1234.5678"), none, QString(), QStringLiteral("1234.5678")},
        {QStringLiteral("123456789"), none, QStringLiteral("\b"), QString()},
        {QString(), none, QStringLiteral("98765432"), QStringLiteral("987654")},
    };
    // Each case begins a fresh edit, so no state carries over between rows except what begin
    // resets.
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.start, c.first, c.keys), c.result) << c.start.toStdString() << " + " << c.keys.toStdString();
}

TEST_F(EditorTest, EnterEscAndArrowsAreReported) {
    // Spies for the three signals the editor raises instead of handling Return, Escape and the
    // arrow keys itself.
    QSignalSpy enter(editor, &ui::CellEditor::enterPressed), esc(editor, &ui::CellEditor::escapePressed),
        arrow(editor, &ui::CellEditor::arrowPressed);
    // caret -1: whole text selected
    struct Case {
        // One case: the text to begin with, the caret position (−1 keeps the whole text selected),
        // the key, and whether arrowPressed should fire.
        QString text;
        int caret;
        Qt::Key key;
        bool reported;
    };
    // Right is reported only with the caret at the end, and Left only at the start or with the
    // whole text selected. On empty text both are reported. Up and Down are always reported. Keys
    // that are not reported move the caret inside the text.
    const Case cases[] = {
        {QStringLiteral("12"), 2, Qt::Key_Right, true},
        {QStringLiteral("12"), 1, Qt::Key_Right, false},
        {QStringLiteral("12"), 0, Qt::Key_Left, true},
        {QStringLiteral("12"), 1, Qt::Key_Left, false},
        {QStringLiteral("12"), -1, Qt::Key_Left, true},
        {QStringLiteral("12"), -1, Qt::Key_Right, false},
        {QString(), 0, Qt::Key_Right, true},
        {QString(), 0, Qt::Key_Left, true},
        {QStringLiteral("12"), 1, Qt::Key_Up, true},
        {QStringLiteral("12"), 1, Qt::Key_Down, true},
    };
    for (const Case& c : cases) {
        arrow.clear();
        editor->begin(c.text);
        // begin leaves the whole text selected, so the caret is only set for cases that ask for
        // one.
        if (c.caret >= 0) editor->setCursorPosition(c.caret);
        QTest::keyClick(editor, c.key);
        ASSERT_EQ(arrow.count(), c.reported ? 1 : 0)
            << c.text.toStdString() << " caret " << c.caret << " key " << c.key;
        if (c.reported) {
            // The signal's first argument is the Qt key code that was pressed.
            EXPECT_EQ(arrow.front().front().toInt(), int(c.key));
        }
        // An arrow key never changes the text, reported or not.
        EXPECT_EQ(editor->text(), c.text);
    }
    EXPECT_EQ(enter.count(), 0);
    // Return and Enter both give enterPressed and Escape gives escapePressed. None of them changes
    // the text.
    editor->begin(QStringLiteral("3.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Enter);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(esc.count(), 1);
    EXPECT_EQ(editor->text(), QStringLiteral("3.5"));
}

// Counts the keys that reach the form.
class KeyCountingForm : public QWidget {
public:
    // Incremented for every key press that reaches this widget, including ones a child did not
    // accept and passed up.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        ++keys;
        QWidget::keyPressEvent(e);
    }
};

// The editor accepts every key sent here, including the rejected A and minus, so none of them is
// passed up to the parent form.
TEST_F(EditorTest, SwallowedKeysDoNotReachTheForm) {
    KeyCountingForm counting;
    auto* ed = new ui::CellEditor(&counting);
    ed->begin(QStringLiteral("1"));
    // Return, Escape and Up are reported keys. A and Minus are keys the editor refuses to type.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up, Qt::Key_A, Qt::Key_Minus}) QTest::keyClick(ed, key);
    EXPECT_EQ(counting.keys, 0);
}

TEST_F(EditorTest, FocusGainedAndLostOnlyBetweenWidgets) {
    ui::Grid* g = rationGrid();
    showActive();
    QSignalSpy got(editor, &ui::CellEditor::gotFocus), lost(editor, &ui::CellEditor::focusLost);
    // openOver places the editor over cell (4, 2), shows it, gives it the focus and selects the
    // whole starting text. That raises gotFocus once.
    editor->openOver(*g, 4, 2, 240, QStringLiteral("2.46"));
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("2.46"));

    // Another window coming to the front is no commit.
    QWidget other;
    // Another window coming to the front raises no focusLost, and switching back raises no second
    // gotFocus. The selection is kept.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(lost.count(), 0);
    other.hide();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("2.46"));

    // Moving the focus to a widget of the same form is what raises focusLost.
    g->setFocus();
    EXPECT_EQ(lost.count(), 1);
    // close hides the editor and clears its text, so the next opening starts empty.
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->text().isEmpty());

    // Opened by a typed digit: no selection, the caret behind it.
    editor->openOver(*g, 4, 2, 240, QStringLiteral("2.46"), u'7');
    // Opened with the typed digit '7', the editor holds "7" with the caret after it and nothing
    // selected. The old "2.46" is dropped.
    EXPECT_EQ(editor->text(), QStringLiteral("7"));
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(editor->cursorPosition(), 1);
    // The editor draws right-aligned and without a frame, like the right-aligned price cells it
    // covers.
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(editor->hasFrame());
}

// ---------------------------------------------------------------- dialog seam

TEST(DialogSeam, ScriptedAnswersAndRecordsEveryBox) {
    // A responder installed for this scope. Message expectations are matched in order. Each gives
    // a string to look for and the answer to return.
    ScriptedResponder script;
    // The first string is found in the box's text, the second in its title, and the empty third
    // one matches any box.
    script.expectMessage(QStringLiteral("削除していいですか"), ui::Answer::Cancel)
        .expectMessage(QStringLiteral("確認"), ui::Answer::Yes)
        .expectMessage(QString(), ui::Answer::Ok);

    // Answered Cancel from the script; no real box is shown.
    EXPECT_EQ(ui::MessageBox(nullptr, QStringLiteral("削除していいですか?"), QStringLiteral("(05)  乾草"),
                             ui::Buttons::OkCancel, ui::Icon::Question),
              ui::Answer::Cancel);
    EXPECT_EQ(ui::MessageBox(nullptr, QStringLiteral("保存しますか?"), QStringLiteral("確認"), ui::Buttons::YesNo,
                             ui::Icon::Question),
              ui::Answer::Yes);
    // With only a text given, the box gets the application's name as its title and no icon.
    EXPECT_EQ(ui::MessageBox(nullptr, QStringLiteral("ようこそ")), ui::Answer::Ok);

    // Every box is recorded with its title, buttons and icon, and none of the three fell outside
    // the script.
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_TRUE(script.unexpected().empty());
    const auto& first = script.shown()[0];
    EXPECT_EQ(first.title, QStringLiteral("(05)  乾草"));
    EXPECT_EQ(first.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(first.icon, ui::Icon::Question);
    // A box given no title shows the application's name.
    EXPECT_EQ(script.shown()[2].title, QStringLiteral("MAVREL"));
    EXPECT_EQ(script.shown()[2].icon, ui::Icon::None);
}

// Static: EXPECT_NONFATAL_FAILURE's statement cannot see locals.
ui::Answer g_answer;
// The number of unexpected boxes the responder recorded, read after the statement and before the
// responder is gone.
std::size_t g_unexpected;

TEST(DialogSeam, UnexpectedDialogFailsTheTestAndDeclines) {
    struct Case {
        ui::Buttons buttons;
        ui::Answer declining;
    };
    // The answer an unscripted box gets for each set of buttons: Ok for a lone Ok, Cancel for
    // Ok/Cancel, and No for Yes/No.
    const Case cases[] = {
        {ui::Buttons::Ok, ui::Answer::Ok},
        {ui::Buttons::OkCancel, ui::Answer::Cancel},
        {ui::Buttons::YesNo, ui::Answer::No},
    };
    for (const Case& c : cases) {
        // Static for the same reason as the globals above. It is given the case's buttons before
        // each statement runs.
        static ui::Buttons buttons;
        buttons = c.buttons;
        // A responder with no expectations reports each box as a non-fatal failure mentioning
        // "unexpected message box". The macro catches that failure, so the test only passes when
        // it occurs.
        EXPECT_NONFATAL_FAILURE(
            {
                ScriptedResponder script;
                g_answer = ui::MessageBox(nullptr, QStringLiteral("全削除します"), QStringLiteral("全削除"), buttons,
                                          ui::Icon::Question);
                g_unexpected = script.unexpected().size();
            },
            "unexpected message box");
        // The box is also recorded once as unexpected.
        EXPECT_EQ(g_answer, c.declining);
        EXPECT_EQ(g_unexpected, 1u);
    }
}

TEST(DialogSeam, WrongDialogLeftoverAndImpossibleAnswerAreFailures) {
    // Expected a different box: reported, and the expectation stays unmet.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder script(false);
            script.expectMessage(QStringLiteral("上書き"), ui::Answer::Yes);
            g_answer = ui::MessageBox(nullptr, QStringLiteral("不正な値を入力しました。"), QStringLiteral("注意"),
                                      ui::Buttons::Ok, ui::Icon::None);
        },
        "expected message box");
    // The box that did not match got the declining answer for a lone Ok button.
    EXPECT_EQ(g_answer, ui::Answer::Ok);
    // An open-file expectation that no dialog used is reported as "never shown" when the responder
    // goes out of scope.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder script;
            script.expectOpen(QStringLiteral("開く"), QStringLiteral("/tmp/x.mvf"));
        },
        "never shown");
    // A scripted Yes on an Ok/Cancel box is reported as "answer not offered", and the box is
    // answered Cancel instead.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder script;
            script.expectMessage(QStringLiteral("削除"), ui::Answer::Yes);
            g_answer = ui::MessageBox(nullptr, QStringLiteral("削除していいですか?"), QStringLiteral("削除"),
                                      ui::Buttons::OkCancel, ui::Icon::Question);
        },
        "answer not offered");
    EXPECT_EQ(g_answer, ui::Answer::Cancel);
}

TEST(DialogSeam, NestedRespondersRestoreThePreviousOne) {
    // Without any responder, dialogs go to the real widgets.
    EXPECT_EQ(ui::CurrentResponder(), nullptr);
    {
        ScriptedResponder outer;
        {
            // Responders form a stack: the newest one is current, and destroying it brings back
            // the one before.
            ScriptedResponder inner;
            EXPECT_EQ(ui::CurrentResponder(), &inner);
        }
        EXPECT_EQ(ui::CurrentResponder(), &outer);
    }
    EXPECT_EQ(ui::CurrentResponder(), nullptr);
}

TEST(DialogSeam, WindowsFilterBecomesQtNameFilters) {
    struct Case {
        QString windows;
        QStringList qt;
    };
    // Windows filters come in "description|pattern" pairs. Each pair becomes "description
    // (pattern)". "*.*" becomes "*", patterns separated by "; " become space-separated, and a
    // trailing bar or an empty string adds nothing.
    const Case cases[] = {
        {QStringLiteral("飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|"),
         {QStringLiteral("飼料成分ファイル(MVF) (*.mvf)"), QStringLiteral("全てのファイル (*)")}},
        {QStringLiteral("設計ファイル(MVP)|*.mvp"), {QStringLiteral("設計ファイル(MVP) (*.mvp)")}},
        {QStringLiteral("表|*.a; *.b|"), {QStringLiteral("表 (*.a *.b)")}},
        {QString(), {}},
        {QStringLiteral("|"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::QtNameFilters(c.windows), c.qt) << c.windows.toStdString();
}

TEST(DialogSeam, DefaultExtensionOnlyWhenTheNameHasNone) {
    struct Case {
        QString path, ext, result;
    };
    // An extension is added only when the last path part has no dot. A dot in a directory, as in
    // "a.b", does not count. A leading dot on the extension is not doubled, the extension's case
    // is kept, and an empty extension or a path ending in "/" leaves the path unchanged.
    const Case cases[] = {
        {QStringLiteral("/d/新規"), QStringLiteral("MVF"), QStringLiteral("/d/新規.MVF")},
        {QStringLiteral("/d/feeds.txt"), QStringLiteral("MVF"), QStringLiteral("/d/feeds.txt")},
        {QStringLiteral("/d/a.b/feeds"), QStringLiteral("MVP"), QStringLiteral("/d/a.b/feeds.MVP")},
        {QStringLiteral("feeds"), QStringLiteral(".mvc"), QStringLiteral("feeds.mvc")},
        {QStringLiteral("feeds"), QString(), QStringLiteral("feeds")},
        {QStringLiteral("/d/"), QStringLiteral("MVF"), QStringLiteral("/d/")},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::WithDefaultExtension(c.path, c.ext), c.result) << c.path.toStdString();
}

class FileDialogs : public ::testing::Test {
protected:
    // Every test writes into this temporary directory, so an invalid one stops the test here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Full path of a name in the temporary directory, as a user would type it into the dialog.
    QString path(const QString& name) const { return dir.filePath(name); }
    void touch(const QString& name) const {
        QFile f(path(name));
        // Opening for writing creates an empty file, enough for existence checks. A failure only
        // leaves this helper.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A save spec with a two-entry filter, default extension MVP and a preset name. Only the flags
    // vary between tests.
    ui::FileDialogSpec spec(unsigned flags) const {
        ui::FileDialogSpec s;
        s.title = QStringLiteral("設計ファイルの保存");
        s.filter = QStringLiteral("設計ファイル(MVP)|*.mvp|全てのファイル|*.*|");
        s.defaultExt = QStringLiteral("MVP");
        s.fileName = QStringLiteral("新規.MVP");
        s.flags = flags;
        return s;
    }
    QTemporaryDir dir;
};

TEST_F(FileDialogs, SaveAppendsExtensionAndAsksBeforeOverwritingTheFinalName) {
    touch(QStringLiteral("ration.MVP"));
    // Typed without extension: the existing file is the one with it.
    ScriptedResponder script;
    // The user types "ration" twice. The first overwrite question is answered No, which brings the
    // dialog back, and the second is answered Yes. That gives four recorded boxes in all.
    script.expectSave(QStringLiteral("保存"), path(QStringLiteral("ration")))
        .expectMessage(QStringLiteral("既に存在します"), ui::Answer::No)
        .expectSave(QStringLiteral("保存"), path(QStringLiteral("ration")))
        .expectMessage(QStringLiteral("既に存在します"), ui::Answer::Yes);
    // ration.MVP already exists, and with the overwrite flag the existence check is made on the
    // name with its extension added.
    const auto chosen = ui::SaveFileDialog(nullptr, spec(ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, path(QStringLiteral("ration.MVP")));
    ASSERT_EQ(script.shown().size(), 4u);
    // The overwrite question offers Yes/No and carries the file dialog's title.
    EXPECT_EQ(script.shown()[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("設計ファイルの保存"));
    // Asked again with the name typed before.
    EXPECT_EQ(script.shown()[2].spec.fileName, path(QStringLiteral("ration.MVP")));
}

// The question comes only when the overwrite flag is set and the file, with its extension added,
// exists. Either way the returned name gets the extension.
TEST_F(FileDialogs, OverwriteQuestionOnlyWithItsFlagAndForExistingFiles) {
    touch(QStringLiteral("old.MVP"));
    struct Case {
        QString typed;
        unsigned flags;
        bool asks;
    };
    const Case cases[] = {
        {QStringLiteral("old"), ui::OFN_OVERWRITEPROMPT, true},
        {QStringLiteral("old"), 0, false},
        {QStringLiteral("new"), ui::OFN_OVERWRITEPROMPT, false},
    };
    for (const Case& c : cases) {
        ScriptedResponder script;
        script.expectSave(QString(), path(c.typed));
        // The question is only scripted where it is expected, so an extra box would fail as
        // unexpected.
        if (c.asks) script.expectMessage(QStringLiteral("上書き"), ui::Answer::Yes);
        const auto chosen = ui::SaveFileDialog(nullptr, spec(c.flags));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, path(c.typed + QStringLiteral(".MVP")));
    }
}

TEST_F(FileDialogs, CancelEndsSilently) {
    ScriptedResponder script;
    // A nullopt answer stands for the user cancelling the dialog.
    script.expectOpen(QString(), std::nullopt).expectSave(QString(), std::nullopt);
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, spec(ui::OFN_FILEMUSTEXIST)));
    EXPECT_FALSE(ui::SaveFileDialog(nullptr, spec(ui::OFN_OVERWRITEPROMPT)));
    // Only the two file dialogs are recorded: cancelling shows no message.
    EXPECT_EQ(script.shown().size(), 2u);
}

TEST_F(FileDialogs, OpenRequiresAnExistingFileOnlyWhenFlagged) {
    touch(QStringLiteral("feeds.MVF"));
    ScriptedResponder script;
    // "missing" does not exist as missing.MVF, so with the must-exist flag a message is shown and
    // the dialog comes back. The second choice, "feeds", is found as feeds.MVF.
    script.expectOpen(QString(), path(QStringLiteral("missing")))
        .expectMessage(QStringLiteral("見つかりません"), ui::Answer::Ok)
        .expectOpen(QString(), path(QStringLiteral("feeds")));
    // The spec is switched to MVF so that the typed name matches the file made above.
    auto s = spec(ui::OFN_FILEMUSTEXIST | ui::OFN_PATHMUSTEXIST);
    s.defaultExt = QStringLiteral("MVF");
    EXPECT_EQ(ui::OpenFileDialog(nullptr, s), path(QStringLiteral("feeds.MVF")));

    // Without the flag a new name is returned as it is (with its extension).
    script.expectOpen(QString(), path(QStringLiteral("brand-new")));
    // With no flags, a name that does not exist is accepted, and the default extension is still
    // added.
    s.flags = 0;
    EXPECT_EQ(ui::OpenFileDialog(nullptr, s), path(QStringLiteral("brand-new.MVF")));

    // A folder that does not exist is refused with its own message.
    script.expectOpen(QString(), path(QStringLiteral("nowhere/feeds")))
        .expectMessage(QStringLiteral("パスが存在しません"), ui::Answer::Ok)
        .expectOpen(QString(), std::nullopt);
    // With only the path flag, a missing folder gives its own message, and cancelling the dialog
    // that follows gives an empty result.
    s.flags = ui::OFN_PATHMUSTEXIST;
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, s));
}

// Without a responder the real dialogs come up; a timer answers them here.
TEST(RealDialogs, MessageBoxButtonsMapToAnswers) {
    // Real dialogs only come up with no responder installed, so a responder left over by another
    // test would break this one.
    ASSERT_EQ(ui::CurrentResponder(), nullptr);
    struct Case {
        ui::Buttons buttons;
        QMessageBox::StandardButton press;
        bool escape;
        ui::Answer answer;
    };
    // Each case gives the buttons, which one to press (NoButton when Escape is used instead), and
    // the answer expected. Escape gives Cancel for Ok/Cancel and No for Yes/No.
    const Case cases[] = {
        {ui::Buttons::Ok, QMessageBox::Ok, false, ui::Answer::Ok},
        {ui::Buttons::OkCancel, QMessageBox::Ok, false, ui::Answer::Ok},
        {ui::Buttons::OkCancel, QMessageBox::Cancel, false, ui::Answer::Cancel},
        {ui::Buttons::OkCancel, QMessageBox::NoButton, true, ui::Answer::Cancel},
        {ui::Buttons::YesNo, QMessageBox::Yes, false, ui::Answer::Yes},
        {ui::Buttons::YesNo, QMessageBox::No, false, ui::Answer::No},
        {ui::Buttons::YesNo, QMessageBox::NoButton, true, ui::Answer::No},
    };
    for (const Case& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        // A zero-time timer runs once the modal box's event loop is running. It finds the box as
        // the active modal widget, records it and answers it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = static_cast<int>(box->buttons().size());
            if (c.escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        // The text is passed with markup and an empty title. The checks below expect the text back
        // unchanged and the application's name as the title.
        const ui::Answer answer =
            ui::MessageBox(nullptr, QStringLiteral("<b>1</b> 削除"), QString(), c.buttons, ui::Icon::Question);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(title, QStringLiteral("MAVREL"));
        EXPECT_EQ(text, QStringLiteral("<b>1</b> 削除"));
        EXPECT_EQ(icon, QMessageBox::Question);
        // Ok shows one button, and Ok/Cancel and Yes/No show two.
        EXPECT_EQ(buttonCount, c.buttons == ui::Buttons::Ok ? 1 : 2);
    }
}

TEST(RealDialogs, SaveDialogShowsTheConvertedFilterAndAppendsTheExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("クリップファイルの保存");
    spec.filter = QStringLiteral("クリップファイル(MVC)|*.mvc|全てのファイル|*.*|");
    spec.defaultExt = QStringLiteral("MVC");
    // The preset name is a full path into the temporary directory, and the dialog must start with
    // that file selected.
    spec.fileName = dir.filePath(QStringLiteral("新規.MVC"));
    QStringList filters;
    QString title, preset;
    // Records what the real save dialog shows, then types a bare "clips" and accepts it, as a user
    // pressing the dialog's accept button would.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        preset = dialog->selectedFiles().value(0);
        dialog->selectFile(QStringLiteral("clips"));
        // accept is invoked by name through the meta-object system, as a slot call on the dialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen = ui::SaveFileDialog(nullptr, spec);
    // The dialog's name filters are the converted Windows filter.
    EXPECT_EQ(filters, ui::QtNameFilters(spec.filter));
    EXPECT_EQ(title, spec.title);
    EXPECT_EQ(preset, spec.fileName);
    ASSERT_TRUE(chosen);
    // "clips" is taken in the preset file's directory and gets the MVC extension.
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("clips.MVC")));
}

// ---------------------------------------------------------------- application set-up

TEST(AppSetUp, NameAndJapaneseButtonTexts) {
    // The application's name, which also stands in for an empty box title in the tests above.
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("MAVREL"));
    QMessageBox box;
    // Only the standard buttons are created here; the box is never shown.
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    // Checked with contains rather than equality, so any extra marks around the translated word
    // still pass.
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
}

TEST(AppSetUp, FormFontIsFixedPitchWithDoubleWidthKana) {
    // Each combination of size and weight must resolve to the same family with the same widths.
    for (const double points : {9.0, 9.75, 12.0}) {
        for (const bool bold : {false, true}) {
            const QFont font = ui::FormFont(points, bold);
            const QFontInfo info(font);
            // QFontInfo reports the font actually matched, not the one asked for.
            EXPECT_EQ(info.family(), QStringLiteral("IPAGothic")) << points;
            const QFontMetrics fm(font);
            // Two kana take the width of four Latin letters: a full-width character is two
            // half-width cells.
            EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("ああ")), fm.horizontalAdvance(QStringLiteral("AAAA")))
                << points << (bold ? " bold" : "");
            // One cell per half-width character (fontconfig rates the font
            // "dual", so QFontInfo does not call it fixed pitch).
            EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("1")), fm.horizontalAdvance(QStringLiteral("W")));
            // Narrow and wide Latin letters, and a point, all take one cell: "i." is as wide as
            // "MM".
            EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("i.")), fm.horizontalAdvance(QStringLiteral("MM")));
        }
    }
    // A widget asking for the family by name gets the same font.
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(ui::kFormFontFamily))).family(), QStringLiteral("IPAGothic"));
}

// ------------------------------------------------------------------ screen places

TEST(ScreenPlace, FramesOffTheAreaComeBackWhole) {
    // The area starts at y = 30, so its last row is 30 + 994 − 1 = 1023.
    const QRect area(0, 30, 1280, 994);  // a panel at the top
    // Each case gives a window frame and the top-left corner it should be moved to.
    struct Case {
        QRect frame;
        QPoint expected;
    } const cases[] = {
        {{100, 100, 600, 400}, {100, 100}},    // on the area: stays
        {{3000, 2000, 600, 400}, {680, 624}},  // a second monitor's place
        {{-900, -50, 600, 400}, {0, 30}},      // left of and above it
        {{1000, 500, 600, 400}, {680, 500}},   // partly off the right edge
        {{-10, 900, 600, 400}, {0, 624}},      // partly off two edges
        {{500, 500, 1600, 1200}, {0, 30}},     // larger than the area
    };
    // The frame at (3000, 2000) is moved back to 1280 − 600 = 680 and 30 + 994 − 400 = 624. A
    // frame larger than the area goes to the area's top-left corner.
    for (const Case& c : cases) {
        EXPECT_EQ(ui::KeptWithin(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
        // Containment is only checked for frames that fit. A larger frame cannot lie wholly
        // inside.
        if (c.frame.width() <= area.width() && c.frame.height() <= area.height()) {
            EXPECT_TRUE(area.contains(QRect(ui::KeptWithin(c.frame, area), c.frame.size())));
        }
    }
}

TEST(ScreenPlace, AWindowIsSeenWhenItsTitleAndMostOfItAreOnTheArea) {
    // The area here starts below a 30-pixel band.
    const QRect area(0, 30, 1280, 994);
    struct Case {
        QRect frame;
        bool seen;
    } const cases[] = {
        {{100, 100, 600, 400}, true},    {{900, 100, 600, 400}, true},  // a little over the right edge
        {{1100, 100, 600, 400}, false},                                 // mostly over it
        {{100, 10, 600, 400}, false},                                   // title bar under the panel
        {{100, 900, 600, 400}, false},                                  // mostly below the screen
        {{3000, 2000, 600, 400}, false},                                // on another monitor
        {{-250, 100, 600, 400}, true},
    };
    // These cases hold: with 380 of 600 columns on the area (x = 900) the window is seen, and with
    // 350 of 600 (x = −250) too. With 180 of 600 it is not seen, nor with 124 of 400 rows (y =
    // 900). A frame starting at y = 10 has its top above the area and is never seen.
    for (const Case& c : cases) EXPECT_EQ(ui::SeenOnArea(c.frame, area), c.seen) << c.frame.x() << "," << c.frame.y();
}

TEST(ScreenPlace, BesideTheMainWindowWhereThereIsRoom) {
    // The area covers the whole 1280 × 1024 screen.
    const QRect area(0, 0, 1280, 1024);
    const QSize tool(300, 200);
    struct Case {
        QRect main;
        QPoint expected;
    } const cases[] = {
        {{100, 100, 600, 450}, {700, 100}},  // right
        {{900, 100, 350, 450}, {600, 100}},  // no room right: left
        {{10, 50, 1200, 450}, {10, 500}},    // no room either side: below
    };
    // Right of the main window at its right edge, 100 + 600 = 700. If that does not fit, left of
    // it at 900 − 300 = 600. If neither fits, under it at 50 + 450 = 500, aligned with its left
    // edge.
    for (const Case& c : cases) EXPECT_EQ(ui::ToolWindowPlace(tool, c.main, {}, area), c.expected);
    // No side has room: on the area, over as little of the main window as can be.
    const QRect big(20, 20, 1200, 900);
    // The main window ends at y = 920 and x = 1220, so no side has 300 × 200 free.
    const QPoint p = ui::ToolWindowPlace(tool, big, {}, area);
    // The tool window still lies wholly inside the area.
    EXPECT_TRUE(area.contains(QRect(p, tool)));
    // Pushed up from below it covers 96 rows of it; pushed left from its
    // right, 240 columns.
    EXPECT_EQ(p, QPoint(20, 824));
}

// Each tool window opens clear of the ones already open: down the column
// beside the main window, then on the other side, then along the row under
// it, then beside an open one; with no clear place, over as little of the
// open ones as can be.
TEST(ScreenPlace, ToolWindowsOpenClearOfTheOpenOnes) {
    // Beside the main window there is a column 300 wide and 1024 high, room for five 200-high tool
    // windows at x = 600.
    const QRect area(0, 0, 1280, 1024);
    const QRect main(0, 0, 600, 450);
    const QSize tool(300, 200);
    // The five places of that column, top to bottom, used to fill it in the cases below.
    const QRect column[] = {
        {600, 0, 300, 200}, {600, 200, 300, 200}, {600, 400, 300, 200}, {600, 600, 300, 200}, {600, 800, 300, 200}};
    struct Case {
        const char* what;
        QSize size;
        QList<QRect> open;
        QPoint expected;
    };
    // Each case gives a name, the new window's size, the windows already open and the expected
    // corner. A 900-high window fits nowhere under column[0], so it goes right of it at 900. A
    // 700-wide window does not fit in the 680 columns right of the main window, so it goes under
    // it.
    const Case cases[] = {
        {"the first", tool, {}, {600, 0}},
        {"under the first", tool, {column[0]}, {600, 200}},
        {"under a taller one", tool, {{600, 0, 300, 500}}, {600, 500}},
        {"the column full: under the main window", tool, {std::begin(column), std::end(column)}, {0, 450}},
        {"right of one in the column", QSize(300, 900), {column[0]}, {900, 0}},
        {"along the row under the main window",
         tool,
         QList<QRect>(std::begin(column), std::end(column)) << QRect(0, 450, 300, 200),
         {300, 450}},
        {"a window wider than the room beside", QSize(700, 300), {}, {0, 450}},
    };
    // SCOPED_TRACE adds the case's name to every failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint p = ui::ToolWindowPlace(c.size, main, c.open, area);
        EXPECT_EQ(p, c.expected);
        // Besides the exact corner, each place is checked to be on the area and clear of the main
        // window and of every open window.
        const QRect frame(p, c.size);
        EXPECT_TRUE(area.contains(frame));
        EXPECT_FALSE(frame.intersects(main));
        for (const QRect& o : c.open) EXPECT_FALSE(frame.intersects(o));
    }

    // A small screen: no clear place. An open window is never covered while
    // covering the main window will do, and then as little of it as can be.
    const QRect small(0, 0, 900, 600);
    // The open window fills the only column beside the main window on this 900 × 600 area.
    const QRect open(600, 0, 300, 600);
    // Under the main window is at 450, but 450 + 200 > 600, so the window is pushed up to 400 and
    // covers the main window's last 50 rows instead of the open window.
    const QPoint p = ui::ToolWindowPlace(tool, main, {open}, small);
    const QRect frame(p, tool);
    EXPECT_TRUE(small.contains(frame));
    EXPECT_FALSE(frame.intersects(open));
    EXPECT_EQ(p, QPoint(0, 400));  // 50 rows of the main window
}

TEST(AppSetUp, QtsOwnDialogsSpeakJapanese) {
    // File dialog columns and the print dialog come from Qt's translations.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("名前"));
    // The print dialog's text is only checked to differ from the English word, not to equal a
    // given translation.
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}

}  // namespace
