/*
 * Shows the ration slots in two ten-row grids on the main form: slots 1 to kBasalLast on the left,
 * the rest on the right, each with its slot number, feed name and amount. Mouse presses,
 * double-clicks and keys on either grid go through ActOnRationCell or the popup menu. From there
 * they open a shared floating editor for amounts, request the feed picker or a feed display by
 * signal, or clear and delete feeds through the document. Edits made here raise ownEdits_ around
 * the document call, so onDocumentChanged redraws only for feed changes made elsewhere, and the
 * handler redraws what it changed itself.
 */
#include "feeds/ui/rationgrids.h"

#include "engine/feedops.h"
#include "engine/model.h"
#include "engine/ui/document.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/celleditor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>

namespace mavrel::ui {

namespace {

constexpr int kRows = 10;
constexpr int kAmountCol = 2;
// Left edges of the two grids in twips; both grids share kGridTop.
constexpr double kGridLeft[2] = {120, 4440};
constexpr double kGridTop = 3360;

QString AmountText(const RationSlot& s) {
    // An amount of 0 or less shows as a blank cell.
    return s.Amount > 0 ? toQString(FormatPattern(s.Amount, kAmountPattern, s.digits(kAmountColumn))) : QString();
}

// Nutritive ratio of a feed, one decimal, ties to even.
double FeedNR(const FeedValues& v) {
    const double dcp = v[kDCP];
    // For example, TDN 13 and DCP 4 give 9 / 4 = 2.25; 22.5 rounds to the even 22, so the result
    // is 2.2. A DCP of 0 or less gives 0.
    const double nr = dcp > 0 ? (v[kTDN] - dcp) / dcp : 0.0;
    return RoundHalfEven(nr * 10) / 10;
}

std::string TrimSpaces(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Only spaces are trimmed, and a name made of spaces alone becomes empty.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Digits, the decimal point and backspace (8) may start an amount edit.
bool IsEntryKey(int ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == 8; }

}  // namespace

// The object is a child of the form and goes with it; the grids, the editor and the menu are the
// form's children too.
RationGrids::RationGrids(Document& doc, QWidget* form) : QObject(form), doc_(doc) {
    for (int i = 1; i <= 2; ++i) {
        auto* g = new Grid(form);
        g->setObjectName(QStringLiteral("grdKyuyo%1").arg(i));
        g->setRows(kRows);
        g->setCols(3);
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setScrollBars(ScrollBars::None);
        g->setFont(FormFont(9));
        g->setTwipsPos(kGridLeft[i - 1], kGridTop);
        // The popup menu acts on the current slot: it must be the one clicked.
        g->setRightPressMovesCurrent(true);
        grid_[static_cast<std::size_t>(i - 1)] = g;

        // Each lambda carries its grid's index, 1 or 2, into the handlers.
        connect(g, &Grid::mouseDown, this, [this, i](int button, Qt::KeyboardModifiers) { onMouseDown(i, button); });
        connect(g, &Grid::dblClick, this, [this, i] { onDblClick(i); });
        connect(g, &Grid::keyDown, this, [this, i](int key, Qt::KeyboardModifiers) { onKeyDown(i, key); });
        connect(g, &Grid::keyPress, this, [this, i](int& ch) { onKeyPress(i, ch); });
        connect(g, &Grid::keyUp, this, [this, i](int key, Qt::KeyboardModifiers) { onKeyUp(i, key); });
    }

    // One editor serves both grids; editGrid_ tells which grid it is over.
    editor_ = new CellEditor(form);
    editor_->setObjectName(QStringLiteral("txtKyuyo"));
    connect(editor_, &CellEditor::enterPressed, this, [this] { onEditorEnd(false); });
    connect(editor_, &CellEditor::escapePressed, this, [this] { onEditorEnd(true); });
    connect(editor_, &CellEditor::arrowPressed, this, &RationGrids::onEditorArrow);
    connect(editor_, &CellEditor::focusLost, this, &RationGrids::commitEdit);

    menu_ = new QMenu(QStringLiteral("給与飼料操作"), form);
    menu_->setObjectName(QStringLiteral("R_menu"));
    mnuSelect_ = menu_->addAction(QStringLiteral("飼料選択"), this, &RationGrids::onSelect);
    mnuViewFood_ = menu_->addAction(QStringLiteral("成分表示"), this, &RationGrids::onViewFood);
    menu_->addSeparator();
    mnuClear_ = menu_->addAction(QStringLiteral("給与量ｸﾘｱ"), this, &RationGrids::onClear);
    mnuDelete_ = menu_->addAction(QStringLiteral("飼料削除"), this, &RationGrids::onDelete);
    mnuAllClear_ = menu_->addAction(QStringLiteral("全部削除"), this, &RationGrids::onAllClear);
    // Selecting and viewing a feed stay disabled until a handler is registered and a right press
    // enables them.
    mnuSelect_->setEnabled(false);
    mnuViewFood_->setEnabled(false);

    popup_ = [](QMenu& menu) { menu.exec(QCursor::pos()); };
    connect(&doc_, &Document::changed, this, [this](Document::Changes what) { onDocumentChanged(what.toInt()); });
}

void RationGrids::onDocumentChanged(unsigned what) {
    // Changes made here raise ownEdits_ and are redrawn by their own handler, so only feed changes
    // made elsewhere redraw both grids.
    if (ownEdits_ == 0 && (what & static_cast<unsigned>(Document::Change::Feeds))) RefreshRationGrids();
}

// The slot goes into the document's window state, which the feed picker reads for its caption and
// its target slot.
void RationGrids::setCurrentSlot(int slot) { doc_.windows().CurrentRationSlot = static_cast<std::int16_t>(slot); }

int RationGrids::currentSlot() const { return doc_.windows().CurrentRationSlot; }

RationGrids::~RationGrids() = default;

void RationGrids::setPickerHandled(bool on) {
    pickerHandled_ = on;
    // The menu entry follows whether a picker handler is present.
    mnuSelect_->setEnabled(on);
}

void RationGrids::setFeedDisplayHandled(bool on) { feedDisplayHandled_ = on; }

void RationGrids::setPopupRunner(PopupRunner runner) {
    popup_ = runner ? std::move(runner) : PopupRunner([](QMenu& menu) { menu.exec(QCursor::pos()); });
}

// Any grid other than the second, null included, counts as the first.
int RationGrids::gridIndex(const Grid* g) const { return g == grid_[1] ? 2 : 1; }

void RationGrids::SetUpLayout(int index) {
    Grid& g = *grdKyuyo(index);
    for (int r = 0; r < kRows; ++r) g.setRowHeight(r, 240);
    g.setColWidth(0, 300);
    g.setColWidth(1, 3200);
    g.setColWidth(2, 600);
    g.setColAlignment(kAmountCol, kAlignRight);
    g.setColKeepsWidth(1, true);  // a long name is cut; its tooltip shows it whole
    // 4108 is the column widths (300 + 3200 + 600 = 4100) plus 8; ten rows fill the height with no
    // scroll bar.
    g.setTwipsGeometry(kGridLeft[index - 1], kGridTop, 4108 + 4 * TwipsPerPixelX(),
                       10 * g.RowHeight(0) + 11 * TwipsPerPixelY() + 8);
    // Slot numbers are written once here; RefreshRationGrids rewrites only columns 1 and 2.
    for (int r = 0; r < kRows; ++r) g.setTextMatrix(r, 0, toQString(FormatPattern(slotOf(index, r), "00")));
    g.setCurrent(0, 0);
}

void RationGrids::RefreshRationGrids() {
    // An edit still open here was left for a dialog that may have changed the
    // ration under it: its text no longer belongs to a known feed.
    if (editing_) {
        editing_ = false;
        editor_->close();
    }
    const Model& m = doc_.model();
    for (int s = 1; s <= kSlotCount; ++s) {
        const RationSlot& slot = m.ration[s];
        Grid& g = *grdKyuyo(s <= kBasalLast ? 1 : 2);
        // Slot s goes to row (s - 1) % 10 of its grid; for example, slot 13 lands in row 2.
        const int r = (s - 1) % kRows;
        QString name;
        // Empty slots get a blank name and amount, which clears whatever the row showed before.
        if (slot.Values[kDM] > 0) {
            // With ShowNutritiveRatio set, the name is prefixed by the ratio in brackets.
            if (m.ShowNutritiveRatio)
                name =
                    QStringLiteral("[") + toQString(FormatPattern(FeedNR(slot.Values), "00.0")) + QStringLiteral("] ");
            name += toQString(slot.Name);
        }
        g.setTextMatrix(r, 1, name);
        g.setTextMatrix(r, kAmountCol, AmountText(slot));
    }
    // The redraw leaves both grids on cell (0, 0); callers that need a particular cell set it
    // again afterwards.
    for (Grid* g : grid_) g->setCurrent(0, 0);
}

void RationGrids::ActOnRationCell() {
    Grid& g = *grdKyuyo(activeGrid_);
    const int c = g.Col();
    const int r = g.Row();
    // The acted-on cell is kept so restoreActionCell can return to it after a redraw.
    actionCol_ = c;
    actionRow_ = r;
    const int s = slotOf(activeGrid_, r);
    setCurrentSlot(s);
    const double dm = doc_.model().ration[s].Values[kDM];

    bool opened = false;
    // The column chooses the action: the name shows the feed, the number asks for the picker, and
    // the amount of a fed slot opens the editor.
    if (c == 1 && dm != 0) {
        showFeed(s);
    } else if (c == 0 && pickerHandled_) {
        emit requestPicker(s);
        // Once the request returns, the grids are redrawn and the ration recalculated for whatever
        // the picker put in the slot.
        RefreshRationGrids();
        doc_.recalculate();
    } else if (c == kAmountCol && dm > 0) {
        openEditor(g, r, c);
        opened = true;
    }
    // A key typed on an empty amount cell is dropped at once, so that it
    // cannot turn up in a later edit of another cell.
    if (!opened) pendingFirstKey_.clear();
    g.setCurrent(r, c);
}

void RationGrids::openEditor(Grid& g, int row, int col) {
    // The edited cell is kept apart from the action cell, which later presses can move.
    editGrid_ = activeGrid_;
    editRow_ = row;
    editCol_ = col;
    editCancelled_ = false;
    editing_ = true;
    const RationSlot& slot = doc_.model().ration[slotOf(editGrid_, row)];
    const QString text = slot.Amount > 0 ? toQString(SlotNumberText(slot, kAmountColumn)) : QString();
    // A pending key is used once, as the editor's first character.
    const QChar first = pendingFirstKey_.isEmpty() ? QChar() : pendingFirstKey_.at(0);
    pendingFirstKey_.clear();
    editor_->openOver(g, row, col, g.RowHeight(0), text, first);
}

void RationGrids::onEditorEnd(bool cancelled) {
    if (!editing_) return;
    if (cancelled) editCancelled_ = true;
    Grid& g = *grdKyuyo(editGrid_);
    // The grid goes back to the edited cell, and taking focus from the editor ends the edit
    // through focusLost.
    g.setCurrent(editRow_, editCol_);
    g.setFocus(Qt::OtherFocusReason);
    // Without an active window the focus does not move: end the edit here.
    if (editing_) commitEdit();
}

void RationGrids::onEditorArrow(int key) {
    if (!editing_) return;
    const double v = NumericValue(toUtf8String(editor_->text()));
    Grid& g = *grdKyuyo(editGrid_);
    // The cell shows the number read from the text, with no check of the entry.
    g.setTextMatrix(editRow_, editCol_, v);
    // Stored by the commit below, from the text as shown.
    editor_->setText(toQString(PlainDouble(v)));
    int r = editRow_;
    int c = editCol_;
    switch (key) {
        case Qt::Key_Up:
            // Moves stay inside the grid of the edit, and Right leaves the cell as it is.
            if (r > 0) --r;
            break;
        case Qt::Key_Down:
            if (r < kRows - 1) ++r;
            break;
        case Qt::Key_Left:
            c = 1;
            break;
        default:
            break;
    }
    g.setCurrent(r, c);
    g.setFocus(Qt::OtherFocusReason);
    if (editing_) commitEdit();
}

void RationGrids::commitEdit() {
    if (!editing_) return;
    editing_ = false;
    Grid& active = *grdKyuyo(activeGrid_);
    // The current cell is read before the editor closes and set again afterwards.
    const int row = active.Row();
    const int col = active.Col();
    if (!editCancelled_) {
        // The amount belongs to the cell that was edited, whatever slot was
        // acted on since.
        const float amount = static_cast<float>(NumericValue(toUtf8String(editor_->text())));
        const int slot = slotOf(editGrid_, editRow_);
        {
            // ownEdits_ is raised only for the setAmount call and restored when the scope ends.
            const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
            doc_.setAmount(slot, amount);
        }
        // The cell is rewritten from the stored amount, so an amount of 0 shows as blank.
        grdKyuyo(editGrid_)->setTextMatrix(editRow_, editCol_, AmountText(doc_.model().ration[slot]));
    } else {
        // A cancelled edit stores nothing and only recalculates.
        doc_.recalculate();
    }
    editor_->close();
    active.setCurrent(row, col);
}

void RationGrids::onMouseDown(int index, int button) {
    activeGrid_ = index;
    Grid& g = *grdKyuyo(index);
    g.setHighLight(true);
    g.ReduceSelection();
    // Every press activates and highlights the grid; only the right button (2) goes on to the
    // menu.
    if (button != 2) return;

    actionCol_ = g.Col();
    actionRow_ = g.Row();
    const int s = slotOf(index, actionRow_);
    setCurrentSlot(s);
    // Viewing and deleting need a feed in the slot; selecting needs a picker handler.
    const bool filled = doc_.model().ration[s].Values[kDM] > 0;
    mnuViewFood_->setEnabled(filled && feedDisplayHandled_);
    mnuDelete_->setEnabled(filled);
    mnuSelect_->setEnabled(pickerHandled_);
    // The grid may be destroyed while the menu runs; in that case the guard stops before the grid
    // is touched.
    const QPointer<Grid> self(&g);
    popup_(*menu_);
    if (!self) return;
    WindowState& state = doc_.windows();
    // The picker is requested here, after the menu has closed, when Select was chosen from it.
    if (state.GridSelectPending == 1 && pickerHandled_) {
        emit requestPicker(state.CurrentRationSlot);
        RefreshRationGrids();
        doc_.recalculate();
        restoreActionCell();
    }
    // The flag is cleared whatever the menu did, so it never carries over to the next press.
    state.GridSelectPending = 0;
    g.setHighLight(false);
}

void RationGrids::onDblClick(int index) {
    Grid& g = *grdKyuyo(index);
    g.setHighLight(true);
    // ActOnRationCell acts on activeGrid_, which the preceding mouse press set to this grid.
    ActOnRationCell();
    g.setHighLight(false);
}

void RationGrids::onKeyDown(int index, int key) {
    activeGrid_ = index;
    Grid& g = *grdKyuyo(index);
    // The action cell is recorded on every key, before the key moves the current cell.
    actionRow_ = g.Row();
    actionCol_ = g.Col();
    // The two grids act as one table of ten rows.
    if (key == Qt::Key_Right && index == 1 && actionCol_ == kAmountCol) {
        // Right from the left grid's amount column goes to the same row of the right grid's number
        // column, and Left goes back.
        grdKyuyo(2)->setCurrent(actionRow_, 0);
        grdKyuyo(2)->setFocus(Qt::OtherFocusReason);
    } else if (key == Qt::Key_Left && index == 2 && actionCol_ == 0) {
        grdKyuyo(1)->setCurrent(actionRow_, kAmountCol);
        grdKyuyo(1)->setFocus(Qt::OtherFocusReason);
    }
}

void RationGrids::onKeyPress(int index, int& ch) {
    Grid& g = *grdKyuyo(index);
    g.ReduceSelection();
    if (ch == 13) {
        // On the amount column the editor opens; on other columns the grid is highlighted only
        // while the action runs.
        if (actionCol_ == kAmountCol) {
            ActOnRationCell();
        } else {
            g.setHighLight(true);
            ActOnRationCell();
            g.setHighLight(false);
        }
    }
    // An entry key on the amount column is swallowed and opens the editor with that key as its
    // first character; for example, typing 5 starts the edit with 5.
    if (IsEntryKey(ch) && actionCol_ == kAmountCol) {
        pendingFirstKey_ = QString(QChar(ch));
        ch = 0;
        ActOnRationCell();
    } else {
        // Any other key drops a stale pending key.
        pendingFirstKey_.clear();
    }
}

void RationGrids::onKeyUp(int, int key) {
    const int s = slotOf(activeGrid_, actionRow_);
    // Every key release makes the action cell's slot current.
    setCurrentSlot(s);
    if (key != Qt::Key_Delete || !(doc_.model().ration[s].Values[kDM] > 0)) return;
    {
        const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
        // Delete on the amount column zeroes the amount at once; on another column it asks before
        // removing the feed, and a refusal only recalculates.
        if (actionCol_ == kAmountCol) {
            doc_.setAmount(s, 0);
        } else {
            Grid& g = *grdKyuyo(activeGrid_);
            g.setHighLight(true);
            if (askDelete(s))
                doc_.removeFeed(s);
            else
                doc_.recalculate();
            g.setHighLight(false);
        }
    }
    // The redraw moves to (0, 0), so the action cell is set again.
    RefreshRationGrids();
    restoreActionCell();
}

void RationGrids::showFeed(int slot) {
    if (!feedDisplayHandled_) return;
    // The slot is copied to the document's scratch area before the signal, for the display to
    // read.
    doc_.copySlotToScratch(slot);
    emit requestFeedDisplay(slot);
}

bool RationGrids::askDelete(int slot) {
    // The caption holds the slot number and the name without its surrounding spaces.
    const QString title = QStringLiteral("(") + toQString(FormatPattern(slot, "00")) + QStringLiteral(")  ") +
                          toQString(TrimSpaces(doc_.model().ration[slot].Name));
    // Returns true only when the user answers Ok.
    return MessageBox(grdKyuyo(1)->window(), QStringLiteral("削除していいですか?"), title, Buttons::OkCancel,
                      Icon::Question) == Answer::Ok;
}

void RationGrids::restoreActionCell() { grdKyuyo(activeGrid_)->setCurrent(actionRow_, actionCol_); }

namespace {
bool ValidSlot(int s) { return s >= 1 && s <= kSlotCount; }
}  // namespace

// onMouseDown requests the picker once popup_ returns.
void RationGrids::onSelect() { doc_.windows().GridSelectPending = 1; }

void RationGrids::onViewFood() {
    const int s = currentSlot();
    if (ValidSlot(s) && doc_.model().ration[s].Values[kDM] != 0) showFeed(s);
    restoreActionCell();
}

void RationGrids::onClear() {
    // The message names the grid pressed last, while the cleared range follows the current slot.
    const QString text = activeGrid_ == 1 ? QStringLiteral("左の表の給与量を全部０にします。")
                                          : QStringLiteral("右の表の給与量を全部０にします。");
    if (MessageBox(grdKyuyo(1)->window(), text, QStringLiteral("給与量クリア(L)"), Buttons::OkCancel, Icon::Question) ==
        Answer::Ok) {
        // The range is the ten slots of the current slot's grid; for example, the right grid
        // clears kBasalLast + 1 through kBasalLast + 10.
        const int first = currentSlot() <= kBasalLast ? 1 : kBasalLast + 1;
        const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
        doc_.clearAmounts(first, first + kRows - 1);
    } else {
        doc_.recalculate();
    }
    RefreshRationGrids();
    restoreActionCell();
}

void RationGrids::onDelete() {
    const int s = currentSlot();
    // Does nothing unless the current slot holds a feed.
    if (!ValidSlot(s) || !(doc_.model().ration[s].Values[kDM] > 0)) return;
    {
        const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
        if (askDelete(s))
            doc_.removeFeed(s);
        else
            doc_.recalculate();
    }
    RefreshRationGrids();
    restoreActionCell();
}

void RationGrids::onAllClear() {
    // Cancelling returns without a redraw or a recalculation.
    if (MessageBox(grdKyuyo(1)->window(), QStringLiteral("給与飼料を全部削除します。"), QStringLiteral("全削除"),
                   Buttons::OkCancel, Icon::Question) != Answer::Ok)
        return;
    {
        const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
        doc_.removeAllFeeds();
    }
    RefreshRationGrids();
}

}  // namespace mavrel::ui
