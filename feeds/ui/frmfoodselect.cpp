/*
 * Runs the ration selection dialog: a feed list and a ration list, each paired with a number box.
 * Picking a row writes its 1-based number into the box. Typing in a box calls setButtons, which
 * selects the matching row and enables the buttons. Ration changes go through the Document
 * (putFeed, emptySlot, emptyRation), and the affected ration rows are then redrawn. Feed moves and
 * edits change the model directly, redraw the feed rows and rerun the search filter. On every
 * close, the feed list position goes into a file-level variable, and the next dialog restores it.
 */
#include "feeds/ui/frmfoodselect.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "engine/feedops.h"
#include "engine/ui/document.h"
#include "feeds/ui/feedsearchbox.h"
#include "feeds/ui/frmfoodedit.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// The 0-based feed list row, kept while the program runs; the constructor treats values outside
// 0..kFeedCount-1 as 0.
int g_rememberedFeedIndex = 0;

bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Whole-number value of a box; the boxes hold digits only.
int BoxValue(const EntryBox* box) {
    const double v = NumericValue(toUtf8String(box->text()));
    // Values above a million become 1000000, which keeps the int cast in range; callers only test
    // against 1..kFeedCount or 1..kSlotCount, so any large number just counts as out of range.
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

}  // namespace

int FrmFoodSelect::RememberedFeedIndex() { return g_rememberedFeedIndex; }

void FrmFoodSelect::SetRememberedFeedIndex(int index) { g_rememberedFeedIndex = index; }

FrmFoodSelect::FrmFoodSelect(Document& doc, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      doc_(doc),
      m_(doc.model()) {
    setObjectName("FrmFoodSelect");
    setWindowTitle(QStringLiteral("給与飼料選択"));
    setFont(FormFont(9.75));
    setFixedSize(TwipsToPixelsX(8670), TwipsToPixelsY(4260));

    auto frame = [this](const char* caption, double top, double height) {
        auto* g = new QGroupBox(toQString(caption), this);
        g->setGeometry(TwipsRect(4020, top, 935, height));
        return g;
    };
    frame("リスト", 300, 1500);
    frame("給  与", 1920, 1380);

    lblFoodname_ = new QLabel(QStringLiteral("飼料リスト"), this);
    lblFoodname_->setObjectName("LblFoodname");
    lblFoodname_->setGeometry(TwipsRect(120, 60, 1260, 285));
    lstFood_ = new QListWidget(this);
    lstFood_->setObjectName("LstFood");
    lstFood_->setGeometry(TwipsRect(120, 360, 3800, 3660));
    // Beside the heading, over the list it filters.
    txtSearch_ = new FeedSearchBox(*lstFood_, m_.feeds, this);
    txtSearch_->setGeometry(TwipsRect(1440, 30, 2480, 300));
    setTabOrder(txtSearch_, lstFood_);
    lblSisou_ = new QLabel(QStringLiteral("給与飼料"), this);
    lblSisou_->setObjectName("LblSisou");
    lblSisou_->setGeometry(TwipsRect(5055, 60, 3495, 285));
    lstKyuyo_ = new QListWidget(this);
    lstKyuyo_->setObjectName("LstKyuyo");
    lstKyuyo_->setGeometry(TwipsRect(5055, 360, 3495, 3660));

    txtCode_ = new EntryBox(EntryBox::Chars::Digits, 3, this);
    txtCode_->setObjectName("TxtCode");
    txtCode_->setGeometry(TwipsRect(4140, 600, 695, 300));
    txtCode_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNumber_ = new EntryBox(EntryBox::Chars::Digits, 2, this);
    txtNumber_->setObjectName("TxtNumber");
    txtNumber_->setGeometry(TwipsRect(4140, 2220, 695, 300));
    txtNumber_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto button = [this](const char* name, const char* caption, double left, double top, double width) {
        auto* b = new QPushButton(toQString(caption), this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(left, top, width, 330));
        b->setAutoDefault(false);
        return b;
    };
    cmdEdit_ = button("CmdEdit", "成分(&E)", 4140, 960, 695);
    cmdMove_[0] = button("CmdMove0", "▲", 4140, 1380, 330);
    cmdMove_[1] = button("CmdMove1", "▼", 4505, 1380, 330);
    cmdDelete_ = button("CmdDelete", "削除(&D)", 4140, 2580, 695);
    cmdAllDelete_ = button("CmdAllDelete", "ｸﾘｱ(&C)", 4140, 2940, 695);
    cmdSelect_ = button("CmdSelect", "選択(&S)", 4020, 3420, 935);
    cmdCancel_ = button("CmdCancel", "戻る", 4020, 3840, 935);
    // These start disabled; setButtons enables them once the boxes hold valid numbers.
    cmdEdit_->setEnabled(false);
    cmdSelect_->setEnabled(false);
    cmdDelete_->setEnabled(false);

    // Row k-1 holds feed k and row s-1 holds slot s; every handler converts between rows and
    // numbers this way.
    for (int k = 1; k <= kFeedCount; ++k) lstFood_->addItem(feedEntry(k));
    for (int s = 1; s <= kSlotCount; ++s) lstKyuyo_->addItem(rationEntry(s));

    connect(lstFood_, &QListWidget::currentRowChanged, this, &FrmFoodSelect::onFeedRow);
    connect(lstKyuyo_, &QListWidget::currentRowChanged, this, &FrmFoodSelect::onRationRow);
    connect(lstKyuyo_, &QListWidget::itemDoubleClicked, this, [this] { onSelect(); });
    connect(lstFood_, &QListWidget::itemDoubleClicked, this, [this] { onSelect(); });
    // setButtons selects rows, which fires currentRowChanged and onFeedRow or onRationRow. Those
    // write the box only when its text differs, which ends the loop.
    connect(txtCode_, &QLineEdit::textChanged, this, &FrmFoodSelect::setButtons);
    connect(txtNumber_, &QLineEdit::textChanged, this, &FrmFoodSelect::setButtons);
    connect(txtCode_, &EntryBox::left, this, &FrmFoodSelect::onCodeLeft);
    connect(txtNumber_, &EntryBox::left, this, &FrmFoodSelect::onNumberLeft);
    connect(cmdSelect_, &QPushButton::clicked, this, &FrmFoodSelect::onSelect);
    connect(cmdDelete_, &QPushButton::clicked, this, &FrmFoodSelect::onDelete);
    connect(cmdAllDelete_, &QPushButton::clicked, this, &FrmFoodSelect::onAllDelete);
    connect(cmdMove_[0], &QPushButton::clicked, this, [this] { onMove(-1); });
    connect(cmdMove_[1], &QPushButton::clicked, this, [this] { onMove(+1); });
    connect(cmdEdit_, &QPushButton::clicked, this, &FrmFoodSelect::onEdit);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog sees every key first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    PlaceFromMainWindow(*this, mainWindow, 550, 100);
    // An out-of-range remembered index falls back to the first feed.
    const int remembered = g_rememberedFeedIndex >= 0 && g_rememberedFeedIndex < kFeedCount ? g_rememberedFeedIndex : 0;
    lstFood_->setCurrentRow(remembered);
    onFeedRow(remembered);  // the box follows even when the row was already current
    // The box is cleared after onFeedRow filled it: the dialog opens with the row selected but no
    // code, so setButtons leaves Edit and Select disabled and moves no row.
    txtCode_->clear();
    setButtons();
    lstFood_->setFocus();
    // The feed list heading starts marked as active.
    showListFocus(lstFood_);
    // Marked as focused once shown: showing the window would take the mark.
    QTimer::singleShot(0, this, [this] {
        if (lstFood_->hasFocus()) FocusByKey(lstFood_);
    });
}

FrmFoodSelect::~FrmFoodSelect() = default;

int FrmFoodSelect::code() const { return BoxValue(txtCode_); }

int FrmFoodSelect::number() const { return BoxValue(txtNumber_); }

// Feed 7 named "Hay" becomes "007 Hay"; slot entries use two digits, as in "03 ...".
QString FrmFoodSelect::feedEntry(int k) const { return toQString(FormatPattern(k, "000") + " " + m_.feeds[k].Name); }

QString FrmFoodSelect::rationEntry(int s) const { return toQString(FormatPattern(s, "00") + " " + m_.ration[s].Name); }

void FrmFoodSelect::setButtons() {
    const int c = code();
    const int n = number();
    // Edit needs only a valid code and Delete only a valid slot; Select also needs FeedSelectable.
    // For example, code 12 enables Edit and selects row 11.
    const bool codeOk = c >= 1 && c <= kFeedCount;
    const bool numberOk = n >= 1 && n <= kSlotCount;
    cmdEdit_->setEnabled(codeOk);
    cmdSelect_->setEnabled(codeOk && numberOk && FeedSelectable(m_, c));
    cmdDelete_->setEnabled(numberOk);
    if (codeOk) lstFood_->setCurrentRow(c - 1);
    if (numberOk) lstKyuyo_->setCurrentRow(n - 1);
}

// Selecting an entry writes its plain number into the list's box.
void FrmFoodSelect::onFeedRow(int row) {
    // Row -1 (no current row) leaves the box alone.
    if (row < 0) return;
    const QString text = QString::number(row + 1);
    if (txtCode_->text() != text) txtCode_->setText(text);
}

void FrmFoodSelect::onRationRow(int row) {
    if (row < 0) return;
    const QString text = QString::number(row + 1);
    if (txtNumber_->text() != text) txtNumber_->setText(text);
}

void FrmFoodSelect::refuse(EntryBox* box, const char* text) {
    // Taking the focus back makes another box leave; that one is not checked.
    if (refusing_) return;
    refusing_ = true;
    MessageBox(this, toQString(text), QStringLiteral("注意!"), Buttons::Ok, Icon::None);
    box->setFocus(Qt::OtherFocusReason);
    refusing_ = false;
}

void FrmFoodSelect::onCodeLeft() {
    // Only numbers above the range are refused on leaving; an empty box or 0 just leaves the
    // buttons disabled.
    if (code() > kFeedCount && isVisible()) refuse(txtCode_, "1-300 の値を入力して下さい。");
}

void FrmFoodSelect::onNumberLeft() {
    if (number() > kSlotCount && isVisible()) refuse(txtNumber_, "1-20 の値を入力して下さい。");
}

void FrmFoodSelect::onSelect() {
    const int c = code();
    const int n = number();
    // The guards repeat those of setButtons, because Enter and double-clicks reach onSelect
    // whatever the button state.
    if (!FeedSelectable(m_, c)) return;
    if (n < 1 || n > kSlotCount) return;
    if (!doc_.putFeed(c, n)) return;
    // The row is redrawn from the model only after putFeed succeeds.
    lstKyuyo_->item(n - 1)->setText(rationEntry(n));
}

void FrmFoodSelect::onDelete() {
    const int n = number();
    if (n < 1 || n > kSlotCount) {
        MessageBox(this, QStringLiteral("削除する飼料番号を先に指定してください。"), QStringLiteral("注意 !"),
                   Buttons::Ok, Icon::None);
        return;
    }
    // Only a real slot number becomes the current slot: the grids and the
    // feed picker index the ration with it.
    doc_.windows().CurrentRationSlot = static_cast<std::int16_t>(n);
    if (MessageBox(this, txtNumber_->text() + QStringLiteral(" 番の給与飼料を削除します。"), QStringLiteral("削　除"),
                   Buttons::OkCancel, Icon::Question) != Answer::Ok)
        return;
    doc_.emptySlot(n);
    // An emptied slot row shows only its number, such as "05".
    lstKyuyo_->item(n - 1)->setText(toQString(FormatPattern(n, "00")));
}

void FrmFoodSelect::onAllDelete() {
    if (MessageBox(this, QStringLiteral("給与飼料を全部削除します。"), QStringLiteral("全削除"), Buttons::OkCancel,
                   Icon::Question) != Answer::Ok)
        return;
    doc_.emptyRation();
    // Every row is reset to its bare number, then the first slot is selected and "1" is written
    // into the slot box.
    for (int s = 1; s <= kSlotCount; ++s) lstKyuyo_->item(s - 1)->setText(toQString(FormatPattern(s, "00")));
    lstKyuyo_->setCurrentRow(0);
    onRationRow(0);
}

void FrmFoodSelect::onMove(int direction) {
    // With no current row, k is 0; MoveFeed decides whether the move can happen, and on false
    // nothing here changes.
    const int k = lstFood_->currentRow() + 1;
    if (!MoveFeed(m_, k, direction)) return;
    const int other = k + direction;
    // Both rows of the swap are redrawn. Selecting the other row makes onFeedRow write its number
    // into the code box. The filter is rerun because names changed places.
    lstFood_->item(k - 1)->setText(feedEntry(k));
    lstFood_->item(other - 1)->setText(feedEntry(other));
    lstFood_->setCurrentRow(other - 1);
    txtSearch_->refilter();
}

void FrmFoodSelect::onEdit() {
    const int c = code();
    if (c < 1 || c > kFeedCount) return;
    // The result is ignored: the row is redrawn in any case, since the feed may have been updated,
    // created or deleted. setButtons runs again because the feed's selectability may have changed.
    EditFeed(m_, c, this);
    lstFood_->item(c - 1)->setText(feedEntry(c));
    lstFood_->setCurrentRow(c - 1);
    txtSearch_->refilter();
    setButtons();
}

void FrmFoodSelect::showListFocus(const QListWidget* focused) {
    for (QLabel* l : {lblFoodname_, lblSisou_}) {
        const bool active = (l == lblFoodname_ && focused == lstFood_) || (l == lblSisou_ && focused == lstKyuyo_);
        QPalette p = l->palette();
        // The heading of the focused list takes the highlight colour and bold type, and the other
        // heading takes the Mid colour.
        p.setColor(QPalette::WindowText, palette().color(active ? QPalette::Highlight : QPalette::Mid));
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(active);
        l->setFont(f);
    }
}

bool FrmFoodSelect::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (watched == lstFood_ || watched == lstKyuyo_)) {
        showListFocus(static_cast<QListWidget*>(watched));
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter from any child, number boxes included, runs onSelect and is consumed.
        if (IsEnter(k)) {
            onSelect();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Shift+Up/Down is caught only in the feed list and consumed, so the list does not move
        // its selection itself as well.
        if (watched == lstFood_ && k->modifiers() == Qt::ShiftModifier &&
            (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            // The feed moves and the selection goes with it.
            onMove(k->key() == Qt::Key_Up ? -1 : +1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void FrmFoodSelect::done(int result) {
    // done runs for accept, reject and Escape alike; no current row is stored as 0.
    g_rememberedFeedIndex = lstFood_->currentRow() < 0 ? 0 : lstFood_->currentRow();
    QDialog::done(result);
}

}  // namespace mavrel::ui
