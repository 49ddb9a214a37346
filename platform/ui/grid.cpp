/*
 * Implements a QTableWidget-based grid whose sizes are kept in twips and converted to pixels, with
 * heading rows and columns, its own current cell (row_, col_) and its own vertical scroll bar.
 * Scrolling never moves the view: rows between the headings and topRow_ are hidden, so the
 * headings stay in place. Every change to size, row heights or row count re-clamps topRow_, then
 * applies row visibility, then refreshes the bar, in that order. GridDelegate reads the grid's
 * private alignment and highlight state to paint headings and the current cell. Input handlers
 * emit keyDown, keyPress, keyUp, mouseDown and dblClick, move the current cell, and setCurrent
 * reports each move through selChange.
 */
#include "platform/ui/grid.h"

#include "platform/numtext.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace mavrel::ui {

namespace {

// Default sizes, in twips, given to new rows and columns; rowPixels and colPixels convert them for
// the view.
constexpr int kDefaultRowTwips = 240;
constexpr int kDefaultColTwips = 960;

// Any alignment code other than right or center shows as left.
Qt::Alignment HorizontalAlignment(int value) {
    switch (value) {
        case kAlignRight:
            return Qt::AlignRight;
        case kAlignCenter:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

int RoundTwips(double twips) { return static_cast<int>(std::lround(twips)); }

}  // namespace

// Draws fixed cells as headings and leaves the highlight to HighLight.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // The view may mark a cell selected while showsSelection says no (highlight off). The base
    // colour is then painted over the view's highlight, and the cell is drawn unselected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if ((option.state & QStyle::State_Selected) && !showsSelection(index)) {
            // The view has already filled the row panel with the highlight.
            QStyleOptionViewItem plain = option;
            plain.state &= ~QStyle::State_Selected;
            painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
            QStyledItemDelegate::paint(painter, plain, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int c = index.column();
        const bool fixed = grid_->isFixedCell(index.row(), c);
        const auto& align = fixed ? grid_->fixedAlign_ : grid_->colAlign_;
        // Heading cells take fixedAlign_ and data cells take colAlign_; a column beyond the vector
        // shows left-aligned.
        const int a = c >= 0 && c < static_cast<int>(align.size()) ? align[static_cast<std::size_t>(c)] : kAlignLeft;
        option->displayAlignment = HorizontalAlignment(a) | Qt::AlignVCenter;
        if (fixed) {
            option->backgroundBrush = option->palette.brush(QPalette::Button);
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
            // Headings use button colours and never look selected or focused.
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            return;
        }
        if (!showsSelection(index)) option->state &= ~QStyle::State_Selected;
        // A grid that takes no input never shows a focus rectangle.
        if (!grid_->inputEnabled_) option->state &= ~QStyle::State_HasFocus;
        if ((option->state & QStyle::State_Selected) && !grid_->hasFocus()) {
            // Without the focus the current cell stays marked, but weaker, so
            // that the grid that takes the keys is plain to see.
            const QColor strong = option->palette.color(QPalette::Active, QPalette::Highlight);
            const QColor base = option->palette.color(QPalette::Active, QPalette::Base);
            // Each channel is one third highlight and two thirds base, e.g. highlight (0,120,215)
            // over white base gives (170,210,241).
            const QColor weak((strong.red() + 2 * base.red()) / 3, (strong.green() + 2 * base.green()) / 3,
                              (strong.blue() + 2 * base.blue()) / 3);
            // The highlighted text takes the normal text colour so that it stays readable on this
            // base-dominated colour.
            const QColor text = option->palette.color(QPalette::Active, QPalette::Text);
            // Both groups are set because the grid may sit in an inactive window.
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                option->palette.setColor(g, QPalette::Highlight, weak);
                option->palette.setColor(g, QPalette::HighlightedText, text);
            }
        }
    }

private:
    bool showsSelection(const QModelIndex& index) const {
        // The current cell is highlighted only with highLight_ on, input enabled and a data cell.
        return grid_->highLight_ && grid_->inputEnabled_ && !grid_->isFixedCell(index.row(), index.column());
    }

    Grid* grid_;
};

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        // A minimum section of 1 lets small twip sizes take effect instead of being raised to the
        // header's default minimum.
        h->setMinimumSectionSize(1);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Cells are never edited in place; owners react to the key signals.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The view's own bars stay off; bar_ stands in for the vertical one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab moves the focus out of the grid instead of between cells.
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setDragEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setItemDelegate(new GridDelegate(this));

    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->hide();
    // A bar value v means top row fixedRows_ + v.
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) { setTopRow(fixedRows_ + v); });

    // These calls size every per-row and per-column vector before any other call can read it; the
    // items appear when setCols runs.
    setRows(2);
    setCols(2);
}

Grid::~Grid() = default;

// Every cell gets an item so that text, tooltip and flag calls always find one. Heading cells are
// enabled but not selectable; flags are touched only where they differ.
void Grid::ensureItems() {
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            const Qt::ItemFlags flags =
                isFixedCell(r, c) ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (it->flags() != flags) it->setFlags(flags);
        }
    }
}

void Grid::setRows(int n) {
    n = std::max(n, 0);
    setRowCount(n);
    // Existing rows keep their heights; only added rows get the default.
    rowTwips_.resize(static_cast<std::size_t>(n), kDefaultRowTwips);
    for (int i = 0; i < n; ++i) QTableView::setRowHeight(i, rowPixels(i));
    fixedRows_ = std::min(fixedRows_, n);
    ensureItems();
    // The upper bound is at least fixedRows_, so std::clamp always gets lo <= hi, even when
    // maxTopRow is below the headings.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    applyRowVisibility();
    // With no rows the current row becomes 0, which setCurrent still allows.
    setCurrent(std::clamp(row_, 0, std::max(n - 1, 0)), col_);
    updateScrollBar();
}

void Grid::setCols(int n) {
    n = std::max(n, 0);
    setColumnCount(n);
    const auto size = static_cast<std::size_t>(n);
    colTwips_.resize(size, kDefaultColTwips);
    colAlign_.resize(size, kAlignLeft);
    // colAlign_, fixedAlign_ and colTwips_ always have columnCount entries; colKeepsWidth_ is
    // sized separately by setColKeepsWidth.
    fixedAlign_.resize(size, kAlignLeft);
    for (int i = 0; i < n; ++i) setColumnWidth(i, colPixels(i));
    fixedCols_ = std::min(fixedCols_, n);
    ensureItems();
    setCurrent(row_, std::clamp(col_, 0, std::max(n - 1, 0)));
}

void Grid::setFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, rowCount());
    ensureItems();
    topRow_ = std::max(topRow_, fixedRows_);
    applyRowVisibility();
    // Like the control: the current cell leaves the headings.
    setCurrent(rowCount() > fixedRows_ ? std::max(row_, fixedRows_) : row_, col_);
    updateScrollBar();
}

void Grid::setFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, columnCount());
    ensureItems();
    setCurrent(row_, columnCount() > fixedCols_ ? std::max(col_, fixedCols_) : col_);
    viewport()->update();
}

void Grid::setScrollBars(ScrollBars bars) {
    // Only the vertical setting has an effect: the right margin reserves room for bar_ beside the
    // view.
    vScroll_ = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    setViewportMargins(0, 0, vScroll_ ? VerticalScrollBarWidth() : 0, 0);
    bar_->setVisible(vScroll_);
    placeScrollBar();
    updateScrollBar();
}

void Grid::setInputEnabled(bool on) {
    inputEnabled_ = on;
    // A disabled grid takes no focus, keeps no selection and gives up any focus it holds.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    if (!on) {
        clearSelection();
        if (hasFocus()) clearFocus();
    }
    syncCurrent();
    viewport()->update();
}

void Grid::setRow(int r) { setCurrent(r, col_); }
void Grid::setCol(int c) { setCurrent(row_, c); }

void Grid::setCurrent(int r, int c) {
    // Out-of-range requests are ignored. Through max(...,1), cell (0,0) is still accepted on a
    // grid with no rows or columns, so row_ and col_ stay valid indices. Heading cells may become
    // current; syncCurrent then shows nothing.
    if (r < 0 || c < 0 || r >= std::max(rowCount(), 1) || c >= std::max(columnCount(), 1)) return;
    const bool changed = r != row_ || c != col_;
    row_ = r;
    col_ = c;
    syncCurrent();
    if (changed) emit selChange();
}

void Grid::syncCurrent() {
    // Guards against re-entry while the view's selection is being changed.
    if (syncing_) return;
    syncing_ = true;
    const bool onCell = row_ < rowCount() && col_ < columnCount();
    // The view's selection mirrors row_ and col_ only for an enabled data cell; otherwise its
    // current index is made invalid so that nothing is drawn as current.
    if (inputEnabled_ && onCell && !isFixedCell(row_, col_)) {
        setCurrentCell(row_, col_, QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        if (selectionModel()) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing_ = false;
}

QString Grid::TextMatrix(int r, int c) const {
    const QTableWidgetItem* it = item(r, c);
    // Cells outside the grid read as empty.
    return it ? it->text() : QString();
}

void Grid::setTextMatrix(int r, int c, const QString& text) {
    QTableWidgetItem* it = item(r, c);
    // Writes outside the grid are ignored.
    if (!it) return;
    it->setText(text);
    const bool keeps = c < static_cast<int>(colKeepsWidth_.size()) && colKeepsWidth_[static_cast<std::size_t>(c)];
    // The one pixel added is the grid line on the column's edge.
    if (growToText_ && !keeps && !TextFits(r, c)) growColumn(c, TextPixels(r, c) + (showGrid() ? 1 : 0));
}

void Grid::setColKeepsWidth(int c, bool keep) {
    if (c < 0 || c >= columnCount()) return;
    // The vector grows on first use; columns beyond it count as not keeping their width.
    colKeepsWidth_.resize(static_cast<std::size_t>(columnCount()), false);
    colKeepsWidth_[static_cast<std::size_t>(c)] = keep;
}

void Grid::growColumn(int c, int pixels) {
    const int delta = pixels - columnWidth(c);
    if (delta <= 0) return;
    // Twips are rounded up so that the width converted back is at least pixels, e.g. for a 60 px
    // column asked to be 75 px, the result may be 76 px.
    setColWidth(c, static_cast<int>(std::ceil(PixelsToTwipsX(pixels))));
    // This is the real increase (16 in the example above), which may exceed delta after rounding.
    const int grown = columnWidth(c) - (pixels - delta);
    const QRect before = geometry();
    resize(width() + grown, height());
    if (QWidget* parent = parentWidget(); parent && !isWindow()) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == this || w->isWindow()) continue;
            const QRect g = w->geometry();
            // Only a widget the grid now runs into moves, keeping its gap.
            const bool onRows = g.top() <= before.bottom() && g.bottom() >= before.top();
            // Only a sibling on the grid's rows that lies past its old right edge but now inside
            // its new one is moved, by the same amount.
            if (onRows && g.left() > before.right() && g.left() <= geometry().right()) w->move(g.x() + grown, g.y());
        }
        // Starting from the parent's own rectangle means the parent is only ever widened.
        QRect need(QPoint(0, 0), parent->size());
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden()) need |= w->geometry();
        if (need.width() > parent->width()) {
            // Equal minimum and maximum sizes mean a fixed size, which resize could not exceed, so
            // the fixed size itself is raised.
            if (parent->minimumSize() == parent->maximumSize())
                parent->setFixedSize(need.right() + 1, parent->height());
            else
                parent->resize(need.right() + 1, parent->height());
        }
    }
    emit columnsGrew();
}

void Grid::setTextMatrix(int r, int c, double value) { setTextMatrix(r, c, toQString(PlainDouble(value))); }

void Grid::setTextMatrix(int r, int c, float value) { setTextMatrix(r, c, toQString(PlainSingle(value))); }

void Grid::setTextMatrix(int r, int c, int value) { setTextMatrix(r, c, QString::number(value)); }

// Reapplies the single current-cell selection, dropping anything the view added.
void Grid::ReduceSelection() { syncCurrent(); }

int Grid::rowPixels(int i) const { return TwipsToPixelsY(rowTwips_[static_cast<std::size_t>(i)]); }

int Grid::colPixels(int i) const { return TwipsToPixelsX(colTwips_[static_cast<std::size_t>(i)]); }

// Counts data rows from top that fit whole below the headings, e.g. 100 px of room, one 16 px
// heading and 16 px rows leave 84 px, which is 5 rows.
int Grid::visibleRowsFrom(int top) const {
    int room = contentsRect().height();
    for (int i = 0; i < fixedRows_; ++i) room -= rowPixels(i);
    int n = 0;
    for (int i = top; i < rowCount(); ++i) {
        room -= rowPixels(i);
        if (room < 0) break;
        ++n;
    }
    return n;
}

int Grid::VisibleRows() const { return visibleRowsFrom(topRow_); }

int Grid::maxTopRow() const {
    // The highest top row that still shows the last row with nothing below it.
    int room = contentsRect().height();
    for (int i = 0; i < fixedRows_; ++i) room -= rowPixels(i);
    int top = rowCount();
    // With 84 px of room, 10 rows of 16 px and one heading, rows 9 to 5 fit (80 px), so the result
    // is 5.
    while (top > fixedRows_ && room - rowPixels(top - 1) >= 0) {
        room -= rowPixels(top - 1);
        --top;
    }
    // When no row fits, the last row becomes the top; with no rows at all, the max below returns
    // fixedRows_.
    if (top == rowCount()) top = rowCount() - 1;  // not even one row fits
    return std::max(top, fixedRows_);
}

void Grid::setTopRow(int r) {
    r = std::clamp(r, fixedRows_, std::max(fixedRows_, maxTopRow()));
    // Stopping on an unchanged row also ends the round trip through bar_'s valueChanged.
    if (r == topRow_) return;
    topRow_ = r;
    applyRowVisibility();
    updateScrollBar();
}

void Grid::applyRowVisibility() {
    // Rows above the top row are hidden, so the heading rows never scroll.
    for (int i = 0; i < rowCount(); ++i) {
        const bool hide = i >= fixedRows_ && i < topRow_;
        if (isRowHidden(i) != hide) setRowHidden(i, hide);
    }
}

void Grid::updateScrollBar() {
    if (!bar_) return;
    // Blocking stops setValue from calling setTopRow back.
    const QSignalBlocker block(bar_);
    const int range = std::max(0, maxTopRow() - fixedRows_);
    bar_->setRange(0, range);
    bar_->setPageStep(std::max(1, VisibleRows()));
    bar_->setSingleStep(1);
    bar_->setValue(topRow_ - fixedRows_);
    bar_->setEnabled(range > 0);
}

void Grid::placeScrollBar() {
    if (!bar_) return;
    const QRect cr = contentsRect();
    const int w = VerticalScrollBarWidth();
    // The bar sits at the right edge of the contents, in the margin reserved by setScrollBars.
    bar_->setGeometry(cr.right() - w + 1, cr.top(), w, cr.height());
}

void Grid::setHighLight(bool on) {
    highLight_ = on;
    viewport()->update();
}

int Grid::RowHeight(int i) const { return i >= 0 && i < rowCount() ? rowTwips_[static_cast<std::size_t>(i)] : 0; }

void Grid::setRowHeight(int i, int twips) {
    if (i < 0 || i >= rowCount()) return;
    // Negative heights become 0. Because row sizes change maxTopRow, the top row is re-clamped
    // afterwards.
    rowTwips_[static_cast<std::size_t>(i)] = std::max(twips, 0);
    QTableView::setRowHeight(i, rowPixels(i));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    applyRowVisibility();
    updateScrollBar();
}

int Grid::ColWidth(int i) const { return i >= 0 && i < columnCount() ? colTwips_[static_cast<std::size_t>(i)] : 0; }

void Grid::setColWidth(int i, int twips) {
    if (i < 0 || i >= columnCount()) return;
    colTwips_[static_cast<std::size_t>(i)] = std::max(twips, 0);
    // Only this column changes; the grid's own size and its neighbours stay as they are.
    setColumnWidth(i, colPixels(i));
}

int Grid::ColAlignment(int i) const {
    return i >= 0 && i < columnCount() ? colAlign_[static_cast<std::size_t>(i)] : kAlignLeft;
}

void Grid::setColAlignment(int i, int alignment) {
    if (i < 0 || i >= columnCount()) return;
    colAlign_[static_cast<std::size_t>(i)] = alignment;
    viewport()->update();
}

int Grid::FixedAlignment(int i) const {
    return i >= 0 && i < columnCount() ? fixedAlign_[static_cast<std::size_t>(i)] : kAlignLeft;
}

void Grid::setFixedAlignment(int i, int alignment) {
    if (i < 0 || i >= columnCount()) return;
    fixedAlign_[static_cast<std::size_t>(i)] = alignment;
    viewport()->update();
}

// The result is a twip offset from the grid's top. A data row hidden above topRow_ gets a position
// above the headings' bottom, e.g. with one 16 px heading, topRow_ 3 and 16 px rows, row 1 gives
// -16 px.
int Grid::RowPos(int i) const {
    if (i < 0 || i >= rowCount()) return 0;
    int px = 0;
    if (i < fixedRows_) {
        for (int k = 0; k < i; ++k) px += rowPixels(k);
    } else {
        for (int k = 0; k < fixedRows_; ++k) px += rowPixels(k);
        for (int k = topRow_; k < i; ++k) px += rowPixels(k);
        for (int k = i; k < topRow_; ++k) px -= rowPixels(k);
    }
    return RoundTwips(PixelsToTwipsY(px));
}

// Columns never scroll, so a plain sum suffices.
int Grid::ColPos(int i) const {
    if (i < 0 || i >= columnCount()) return 0;
    int px = 0;
    for (int k = 0; k < i; ++k) px += colPixels(k);
    return RoundTwips(PixelsToTwipsX(px));
}

int Grid::Left() const { return RoundTwips(PixelsToTwipsX(x())); }
int Grid::Top() const { return RoundTwips(PixelsToTwipsY(y())); }
int Grid::Width() const { return RoundTwips(PixelsToTwipsX(width())); }
int Grid::Height() const { return RoundTwips(PixelsToTwipsY(height())); }

void Grid::setTwipsGeometry(double left, double top, double width, double height) {
    setGeometry(TwipsRect(left, top, width, height));
}

void Grid::setTwipsSize(double width, double height) { resize(TwipsToPixelsX(width), TwipsToPixelsY(height)); }

void Grid::setTwipsPos(double left, double top) { move(TwipsToPixelsX(left), TwipsToPixelsY(top)); }

void Grid::ensureRowVisible(int r) {
    // Heading rows are always shown. A row above the top becomes the top; a row below the last
    // whole visible row becomes the last, e.g. top 5 with 4 visible rows and r 10 gives top 7.
    if (r < fixedRows_) return;
    if (r < topRow_) {
        setTopRow(r);
        return;
    }
    const int v = VisibleRows();
    if (v > 0 && r > topRow_ + v - 1) setTopRow(r - v + 1);
}

void Grid::navigate(int key, Qt::KeyboardModifiers modifiers) {
    const int firstRow = fixedRows_, lastRow = rowCount() - 1;
    const int firstCol = fixedCols_, lastCol = columnCount() - 1;
    if (firstRow > lastRow || firstCol > lastCol) return;
    int r = std::clamp(row_, firstRow, lastRow);
    int c = std::clamp(col_, firstCol, lastCol);
    // If the current cell lay outside the data area (in a heading), arrows only bring it back
    // inside without stepping on.
    const bool wasOnCell = r == row_ && c == col_;
    const int page = std::max(1, VisibleRows());
    switch (key) {
        case Qt::Key_Up:
            if (wasOnCell) r = std::max(firstRow, r - 1);
            break;
        case Qt::Key_Down:
            if (wasOnCell) r = std::min(lastRow, r + 1);
            break;
        case Qt::Key_Left:
            if (wasOnCell) c = std::max(firstCol, c - 1);
            break;
        case Qt::Key_Right:
            if (wasOnCell) c = std::min(lastCol, c + 1);
            break;
        case Qt::Key_PageUp:
            r = std::max(firstRow, r - page);
            break;
        case Qt::Key_PageDown:
            r = std::min(lastRow, r + page);
            break;
        case Qt::Key_Home:
            c = firstCol;
            if (modifiers & Qt::ControlModifier) r = firstRow;
            break;
        case Qt::Key_End:
            c = lastCol;
            if (modifiers & Qt::ControlModifier) r = lastRow;
            break;
        // Other keys leave the current cell unchanged.
        default:
            return;
    }
    ensureRowVisible(r);
    setCurrent(r, c);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    // Every key is accepted so that none reaches the dialog around the grid.
    event->accept();
    if (!inputEnabled_) return;
    const QPointer<Grid> self(this);
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QWidget* focusBefore = QApplication::focusWidget();
    // A keyDown handler may delete the grid or move the focus; QPointer and the focus comparison
    // catch both cases.
    emit keyDown(key, mods);
    if (!self) return;
    // A handler that passed the focus on (to the other grid) took the key.
    if (QApplication::focusWidget() == focusBefore) navigate(key, mods);
    if (!self) return;

    int ch = 0;
    // keyPress carries character codes: 13 for Enter, 8 for Backspace, 27 for Escape, otherwise
    // the printable character's UTF-16 unit.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ch = 13;
    else if (key == Qt::Key_Backspace)
        ch = 8;
    else if (key == Qt::Key_Escape)
        ch = 27;
    else if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint()) ch = text.at(0).unicode();
    }
    if (ch != 0) emit keyPress(ch);
}

void Grid::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // Auto-repeated releases are skipped, so keyUp comes once, at the physical release.
    if (!inputEnabled_ || event->isAutoRepeat()) return;
    emit keyUp(event->key(), event->modifiers());
}

void Grid::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!inputEnabled_) return;
    // Buttons are coded 1 left, 2 right, 4 middle and 0 for any other.
    int button = 0;
    if (event->button() == Qt::LeftButton)
        button = 1;
    else if (event->button() == Qt::RightButton)
        button = 2;
    else if (event->button() == Qt::MiddleButton)
        button = 4;
    const QPointer<Grid> self(this);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (!self) return;
    const QPoint at = event->position().toPoint();
    auto cellAt = [this, at]() -> QModelIndex {
        const QModelIndex index = indexAt(at);
        return index.isValid() && !isFixedCell(index.row(), index.column()) ? index : QModelIndex();
    };
    // A right press may move the current cell before mouseDown. A left press moves it after
    // mouseDown, so that a handler still sees the old cell. Presses on headings or empty space
    // never move it.
    if (button == 2 && rightPressMovesCurrent_) {
        if (const QModelIndex index = cellAt(); index.isValid()) setCurrent(index.row(), index.column());
        if (!self) return;
    }
    emit mouseDown(button, event->modifiers());
    if (!self || button != 1) return;
    if (const QModelIndex index = cellAt(); index.isValid()) setCurrent(index.row(), index.column());
}

// Swallowed so that the view never drag-selects.
void Grid::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void Grid::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (!inputEnabled_ || event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || isFixedCell(index.row(), index.column())) return;
    setCurrent(index.row(), index.column());  // normally done by the press before
    emit dblClick();
}

void Grid::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (!inputEnabled_) return;
    // Partial notches below 120 units are dropped; 240 units with the default three lines per
    // notch scroll up six rows.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) setTopRow(topRow_ - notches * QApplication::wheelScrollLines());
}

void Grid::focusInEvent(QFocusEvent* event) {
    // Skip the item view's own handling: it would move the current cell.
    QWidget::focusInEvent(event);
    viewport()->update();
    // Focus returning with window activation or after a popup is not reported as gotFocus.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit gotFocus();
}

namespace {

// The item delegate's margin on each side of a cell's text.
int TextMargin(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1; }

}  // namespace

void Grid::setCellToolTip(int r, int c, const QString& tip) {
    // Cells outside the grid are ignored.
    if (QTableWidgetItem* it = item(r, c)) it->setToolTip(tip);
}

void Grid::setTextElided(int r, int c, const QString& text) {
    // The room left is the column width less the grid line and the text margins on both sides.
    const int room = columnWidth(c) - (showGrid() ? 1 : 0) - 2 * TextMargin(this);
    const QString shown = QFontMetrics(font()).elidedText(text, Qt::ElideRight, std::max(room, 0));
    const bool grows = growToText_;
    // Growth is switched off so that the column does not widen to the shortened text; the full
    // text becomes the tooltip.
    growToText_ = false;
    setTextMatrix(r, c, shown);
    growToText_ = grows;
    setCellToolTip(r, c, text);
}

int Grid::TextPixels(int r, int c) const {
    const QTableWidgetItem* it = item(r, c);
    if (!it || it->text().isEmpty()) return 0;
    // An item's own font is used when set, otherwise the grid's.
    const QFontMetrics fm(it->data(Qt::FontRole).isValid() ? it->font() : font());
    return fm.horizontalAdvance(it->text()) + 2 * TextMargin(this);
}

bool Grid::TextFits(int r, int c) const { return TextPixels(r, c) <= columnWidth(c) - (showGrid() ? 1 : 0); }

int Grid::FitColWidth(int c, const QStringList& texts) {
    const QFontMetrics fm(font());
    int need = 0;
    // The column is only ever widened; the result is its width in twips.
    for (const QString& t : texts) need = std::max(need, fm.horizontalAdvance(t) + 2 * TextMargin(this));
    need += showGrid() ? 1 : 0;
    if (need > colPixels(c)) setColWidth(c, static_cast<int>(std::ceil(PixelsToTwipsX(need))));
    return ColWidth(c);
}

bool Grid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = indexAt(help->pos());
        const QTableWidgetItem* it = at.isValid() ? item(at.row(), at.column()) : nullptr;
        // Cells with their own tooltip go to the default handling; true stops the view from
        // showing an empty one.
        if (it && it->toolTip().isEmpty()) {
            // A cut text (a long feed name) shows whole.
            if (!TextFits(at.row(), at.column()))
                QToolTip::showText(help->globalPos(), it->text(), viewport(), visualRect(at));
            else
                QToolTip::hideText();
            return true;
        }
    }
    return QTableWidget::viewportEvent(event);
}

void Grid::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    viewport()->update();  // the current cell turns weaker
}

void Grid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placeScrollBar();
    // A new size changes how many rows fit, so the top row is re-clamped.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    applyRowVisibility();
    updateScrollBar();
}

void Grid::updateGeometries() {
    QTableWidget::updateGeometries();
    // The view itself never scrolls; scrolling is done by hiding rows.
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    placeScrollBar();
}

void Grid::scrollTo(const QModelIndex& index, ScrollHint) {
    // Scroll requests from the view, such as those made while changing the current cell, become
    // row hiding; columns never scroll.
    if (index.isValid()) ensureRowVisible(index.row());
}

}  // namespace mavrel::ui
