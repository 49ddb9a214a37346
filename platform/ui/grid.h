// The grid control every table on screen is built on: a rectangle of text
// cells with optional fixed heading rows and columns at the top and left.
// Rows and columns count from 0, fixed ones included; sizes and positions are
// in twips. Fixed cells are drawn as headings inside the table, never scroll
// and cannot be selected or made current by the user (code may still make
// them current to write their text). Qt's own headers and editing are off:
// windows edit cells through the floating CellEditor.
#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <vector>

#include "platform/ui/qtext.h"

class QScrollBar;

namespace mavrel::ui {

enum class ScrollBars { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Cell alignment values of ColAlignment / FixedAlignment.
enum : int { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Layout, fixed by the owning window when it is created.
    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);
    // Only vertical scrolling is offered (by row); Horizontal acts as None.
    void setScrollBars(ScrollBars bars);
    // A grid disabled for input looks normal but takes no focus, no
    // selection, no keys and no clicks, and raises no notifications.
    bool InputEnabled() const { return inputEnabled_; }
    void setInputEnabled(bool on);

    // Current cell. Setting it from code raises selChange when it changes.
    int Row() const { return row_; }
    void setRow(int r);
    int Col() const { return col_; }
    void setCol(int c);
    void setCurrent(int r, int c);

    // Text of the current cell. A number shows in plain decimal form
    // (15 significant digits for a double, 7 for a float).
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }
    void setText(const char* text) { setText(toQString(text)); }
    void setText(double value) { setTextMatrix(row_, col_, value); }
    void setText(float value) { setTextMatrix(row_, col_, value); }
    void setText(int value) { setTextMatrix(row_, col_, value); }

    QString TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& text);
    void setTextMatrix(int r, int c, const char* text) { setTextMatrix(r, c, toQString(text)); }
    void setTextMatrix(int r, int c, double value);
    void setTextMatrix(int r, int c, float value);
    void setTextMatrix(int r, int c, int value);

    // A tooltip of its own for a cell (the unit of a figure, say).
    void setCellToolTip(int r, int c, const QString& tip);
    // A text cut with an ellipsis to the column's width as it stands (the
    // column does not grow for it), whole in the cell's tooltip.
    void setTextElided(int r, int c, const QString& text);

    // Pixels a cell's text needs as drawn, its margins included, and whether
    // its column gives them. A text that does not fit shows whole in the
    // cell's tooltip.
    int TextPixels(int r, int c) const;
    bool TextFits(int r, int c) const;
    // Widens column c (never narrows it) so that the given texts fit,
    // drawn in the grid's font; returns its width in twips.
    int FitColWidth(int c, const QStringList& texts);
    // With growing on, a column grows as a text is set that it cannot show
    // whole (the widths laid out are minimums): the grid widens with it,
    // pushes a widget right of it on its rows that it would now cover aside
    // by as much, and a parent too small for them grows (a fixed-size one stays fixed at its
    // new size). On by default.
    void setGrowToText(bool on) { growToText_ = on; }
    // A column that keeps its width whatever its texts (names, which are cut
    // and show whole in their tooltip).
    void setColKeepsWidth(int c, bool keep);

    // Reduce the selection to the current cell.
    void ReduceSelection();

    // First visible scrollable row; kept between FixedRows() and the last
    // value that still fills the view.
    int TopRow() const { return topRow_; }
    void setTopRow(int r);
    // Scrollable rows that fit wholly in the view below the fixed rows.
    int VisibleRows() const;

    // Whether the selected cells are drawn highlighted (on by default); a
    // grid without the focus draws them in a weaker colour.
    bool HighLight() const { return highLight_; }
    void setHighLight(bool on);

    // Whether a right-button press on a cell makes it current before
    // mouseDown is raised (off by default): for a grid whose context menu
    // acts on the current cell.
    bool rightPressMovesCurrent() const { return rightPressMovesCurrent_; }
    void setRightPressMovesCurrent(bool on) { rightPressMovesCurrent_ = on; }

    int RowHeight(int i) const;
    void setRowHeight(int i, int twips);
    int ColWidth(int i) const;
    void setColWidth(int i, int twips);
    int ColAlignment(int i) const;
    void setColAlignment(int i, int alignment);
    int FixedAlignment(int i) const;
    void setFixedAlignment(int i, int alignment);

    // Offset of row i's top / column i's left edge from the grid's top left
    // corner inside its one-pixel border, in twips. Rows scrolled out of view
    // above the visible ones have negative offsets.
    int RowPos(int i) const;
    int ColPos(int i) const;

    // The grid as a window on its form, in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setTwipsGeometry(double left, double top, double width, double height);
    void setTwipsSize(double width, double height);
    void setTwipsPos(double left, double top);

    bool isFixedCell(int r, int c) const { return r < fixedRows_ || c < fixedCols_; }

signals:
    void selChange();
    // Columns grew to show their texts (setGrowToText).
    void columnsGrew();
    void dblClick();
    // The grid consumes every key it is given (a form that sees keys first
    // uses an event filter). Key codes are Qt::Key values; raised before the
    // grid moves its current cell. A handler that moves the focus elsewhere
    // stops that move.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Character code by reference: 13 Enter, 8 Backspace, 27 Esc or the
    // printable character; set to 0 to swallow it.
    void keyPress(int& ch);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    // Button 1 left, 2 right; raised before the press changes the selection.
    // The right button does not move the current cell, unless
    // rightPressMovesCurrent() (then it has moved when this is raised).
    void mouseDown(int button, Qt::KeyboardModifiers modifiers);
    // Focus arrived from another widget (not the window coming to the front).
    void gotFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void ensureItems();
    void applyRowVisibility();
    void syncCurrent();
    void updateScrollBar();
    void placeScrollBar();
    int maxTopRow() const;
    int visibleRowsFrom(int top) const;
    int rowPixels(int i) const;
    int colPixels(int i) const;
    void navigate(int key, Qt::KeyboardModifiers modifiers);
    void ensureRowVisible(int r);
    void growColumn(int c, int pixels);

    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0;
    int col_ = 0;
    int topRow_ = 0;
    bool highLight_ = true;
    bool inputEnabled_ = true;
    bool rightPressMovesCurrent_ = false;
    bool vScroll_ = false;
    bool syncing_ = false;
    bool growToText_ = true;
    std::vector<int> rowTwips_;
    std::vector<int> colTwips_;
    std::vector<int> colAlign_;
    std::vector<bool> colKeepsWidth_;
    std::vector<int> fixedAlign_;
    QScrollBar* bar_ = nullptr;

    friend class GridDelegate;
};

}  // namespace mavrel::ui
