/*
 * Lists every feed, numbered 1 to kFeedCount, under a search box, and lets the user put the
 * selected feed into the current ration slot, edit its composition, or move it one place up or
 * down. Mouse presses reach onMouseDown through the list's mouseDown signal, and keys reach
 * eventFilter from both the list and the box. Each of these paths ends in choose, editComposition
 * or moveFeed. On closing, the window's place, size and first visible entry go into the static
 * PickerPlace. The next opening reads them back and applies the scroll position at its first show.
 */
#include "feeds/ui/frmkyuyo.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "engine/feedops.h"
#include "engine/ui/document.h"
#include "feeds/ui/feedsearchbox.h"
#include "feeds/ui/frmfoodedit.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/qtext.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// First opening: beside the main window at this size (twips).
constexpr double kDefaultDown = 200;
constexpr double kDefaultRight = 2500;
constexpr double kDefaultWidth = 3960;
constexpr double kDefaultHeight = 5640;
// Smallest height, in twips, of the head above the list's entries.
constexpr double kSearchHeight = 300;

// Both the main Return key and the keypad Enter key count as Enter.
bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

void RunPopup(QMenu& menu) { menu.exec(QCursor::pos()); }

}  // namespace

PickerWindowPlace& PickerPlace() {
    // Made on first use with every field at 0, and kept until the program ends.
    static PickerWindowPlace place;
    return place;
}

void FeedPickerList::setHead(QWidget* head) {
    head_ = head;
    // From here on the list owns the head.
    head_->setParent(this);
    placeHead();
    head_->show();
}

void FeedPickerList::resizeEvent(QResizeEvent* e) {
    QListWidget::resizeEvent(e);
    placeHead();
}

void FeedPickerList::placeHead() {
    if (!head_) return;
    const int fw = frameWidth();
    // The head is kSearchHeight tall, or taller when its own size hint asks for more.
    const int h = std::max(TwipsToPixelsY(kSearchHeight), head_->sizeHint().height());
    // The top viewport margin pushes the entries below the head, and the head fills the frame's
    // inner width.
    setViewportMargins(0, h, 0, 0);
    head_->setGeometry(fw, fw, width() - 2 * fw, h);
}

void FeedPickerList::mousePressEvent(QMouseEvent* e) {
    // Any button moves the selection to the pressed entry first.
    QListWidget::mousePressEvent(e);
    // Emitting after the base handler lets selectedFeed report the pressed entry.
    emit mouseDown(e->button(), e->modifiers());
}

FrmKyuyo::FrmKyuyo(Document& doc, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      doc_(doc),
      m_(doc.model()),
      popup_(RunPopup) {
    setObjectName("FrmKyuyo");
    setFont(FormFont());
    setSizeGripEnabled(false);

    lstFood_ = new FeedPickerList(this);
    lstFood_->setObjectName("LstFood");
    lstFood_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFood_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lstFood_->setUniformItemSizes(true);
    // Keys reach eventFilter before the list handles them.
    lstFood_->installEventFilter(this);
    connect(lstFood_, &FeedPickerList::mouseDown, this, &FrmKyuyo::onMouseDown);
    connect(lstFood_, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    txtSearch_ = new FeedSearchBox(*lstFood_, m_.feeds, this);
    txtSearch_->installEventFilter(this);
    lstFood_->setHead(txtSearch_);

    mnuRight_ = new QMenu(QStringLiteral("右クリックメニュー"), this);
    mnuRight_->setObjectName("MnuRight");
    mnuSelect_ = mnuRight_->addAction(QStringLiteral("飼料選択"), this, &FrmKyuyo::choose);
    mnuSelect_->setObjectName("MnuSelect");
    mnuSeibun_ = mnuRight_->addAction(QStringLiteral("成分値編集"), this, &FrmKyuyo::editComposition);
    mnuSeibun_->setObjectName("MnuSeibun");

    // Place and size: where it last closed, else beside the main window.
    const PickerWindowPlace& place = PickerPlace();
    // A stored size of 0 falls back to the default. Each stored coordinate is applied on its own,
    // so one stored as 0 keeps the default position on that axis.
    resize(TwipsToPixelsX(place.Width > 0 ? place.Width : kDefaultWidth),
           TwipsToPixelsY(place.Height > 0 ? place.Height : kDefaultHeight));
    PlaceFromMainWindow(*this, mainWindow, kDefaultDown, kDefaultRight);
    if (place.Top > 0 || place.Left > 0) {
        const QPoint p = pos();
        QDialog::move(place.Left > 0 ? TwipsToPixelsX(place.Left) : p.x(),
                      place.Top > 0 ? TwipsToPixelsY(place.Top) : p.y());
    }
    // KeepOnScreen runs last, after either placement.
    KeepOnScreen(*this);
    // The list covers the whole dialog, and resizeEvent keeps it that way.
    lstFood_->setGeometry(0, 0, width(), height());

    setWindowTitle(QStringLiteral("給与飼料操作") + toQString(FormatPattern(doc_.windows().CurrentRationSlot, "(00)")));
    // Updates stay off while kFeedCount entries are added, so the list repaints once.
    lstFood_->setUpdatesEnabled(false);
    for (int k = 1; k <= kFeedCount; ++k) lstFood_->addItem(entryText(k));
    lstFood_->setUpdatesEnabled(true);
    // The stored scroll position waits for showEvent.
    pendingTop_ = place.TopIndex;
    lstFood_->setFocus();
}

FrmKyuyo::~FrmKyuyo() = default;

// An empty runner brings back the default runner, which calls exec at the mouse.
void FrmKyuyo::setPopupRunner(PopupRunner runner) { popup_ = runner ? std::move(runner) : PopupRunner(RunPopup); }

QString FrmKyuyo::entryText(int k) const {
    // Feed 7 reads "007 " followed by its name.
    return toQString(FormatPattern(k, "000")) + QStringLiteral(" ") + toQString(m_.feeds[k].Name);
}

void FrmKyuyo::rewriteEntry(int k) {
    // Feed k sits at row k - 1; a missing item is skipped.
    if (QListWidgetItem* item = lstFood_->item(k - 1)) item->setText(entryText(k));
}

int FrmKyuyo::selectedFeed() const {
    const QList<QListWidgetItem*> sel = lstFood_->selectedItems();
    if (sel.isEmpty()) return 0;
    // Rows count from 0, feeds from 1.
    return lstFood_->row(sel.front()) + 1;
}

int FrmKyuyo::topIndex() const {
    // Before the first show the stored value comes back unchanged, so closing a window that was
    // never shown keeps it.
    if (!topApplied_) return pendingTop_;
    const QModelIndex top = lstFood_->indexAt(QPoint(1, 1));
    // The entry at the viewport's top-left is the first visible one. With no entry there, the
    // scroll bar value is used instead, which counts entries under ScrollPerItem.
    return top.isValid() ? top.row() : lstFood_->verticalScrollBar()->value();
}

void FrmKyuyo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The stored position is applied at the first show only.
    if (topApplied_) return;
    // The list scrolls only once it is laid out at its shown size.
    lstFood_->doItemsLayout();
    if (QListWidgetItem* item = lstFood_->item(pendingTop_))
        lstFood_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    topApplied_ = true;
}

void FrmKyuyo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    lstFood_->setGeometry(0, 0, width(), height());
}

void FrmKyuyo::onMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const int k = selectedFeed();
    // MnuSelect is enabled by the same test that choose applies, run for the entry just pressed.
    mnuSelect_->setEnabled(k > 0 && FeedSelectable(m_, k) && m_.feeds[k].Values[kDM] != 0);
    if (button == Qt::RightButton) {
        popup_(*mnuRight_);
    } else if (button == Qt::LeftButton && (modifiers & Qt::ShiftModifier)) {
        editComposition();
    }
}

void FrmKyuyo::choose() {
    const int k = selectedFeed();
    if (k == 0 || !FeedSelectable(m_, k) || m_.feeds[k].Values[kDM] == 0) return;
    // When the document refuses the feed, the picker stays open.
    if (!doc_.putFeed(k, doc_.windows().CurrentRationSlot)) return;
    accept();
}

void FrmKyuyo::editComposition() {
    const int k = selectedFeed();
    if (k == 0) return;
    EditFeed(m_, k, this);
    // The entry is rewritten and selected again because the edit may have renamed the feed, and
    // the search filter runs again on the new name.
    rewriteEntry(k);
    lstFood_->setCurrentRow(k - 1, QItemSelectionModel::ClearAndSelect);
    txtSearch_->refilter();
}

void FrmKyuyo::moveFeed(int direction) {
    const int k = selectedFeed();
    // A failed move leaves the list as it is.
    if (k == 0 || !MoveFeed(m_, k, direction)) return;
    // Shift+Up on feed 10 gives direction -1, so entries 10 and 9 are rewritten and row 8, feed
    // 9's entry, becomes selected.
    const int other = k + direction;
    rewriteEntry(k);
    rewriteEntry(other);
    // The selection goes with the moved feed.
    lstFood_->setCurrentRow(other - 1, QItemSelectionModel::ClearAndSelect);
    lstFood_->scrollToItem(lstFood_->item(other - 1));
    txtSearch_->refilter();
}

bool FrmKyuyo::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtSearch_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (IsEnter(k)) {
            choose();
            return true;
        }
        // Unmodified moves typed in the search box go to the list, so the box keeps focus while
        // the selection changes.
        const bool move = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
                          k->key() == Qt::Key_PageDown;
        if (move && k->modifiers() == Qt::NoModifier) {
            QCoreApplication::sendEvent(lstFood_, e);
            return true;
        }
    }
    if (watched == lstFood_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (IsEnter(k)) {
            choose();
            return true;
        }
        // Shift with Up or Down reorders the feeds instead of extending the selection.
        if (k->modifiers() == Qt::ShiftModifier && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            moveFeed(k->key() == Qt::Key_Up ? -1 : +1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void FrmKyuyo::done(int result) {
    PickerWindowPlace& place = PickerPlace();
    // The place is stored in twips, the unit the constructor reads back.
    place.Top = PixelsToTwipsY(pos().y());
    place.Left = PixelsToTwipsX(pos().x());
    place.Width = PixelsToTwipsX(width());
    place.Height = PixelsToTwipsY(height());
    place.TopIndex = topIndex();
    QDialog::done(result);
}

void ShowFeedPicker(Document& doc, QWidget* mainWindow) {
    FrmKyuyo picker(doc, mainWindow);
    picker.exec();
}

}  // namespace mavrel::ui
