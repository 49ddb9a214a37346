/*
 * Builds two dialogs over scratch records that the opener fills first: the feed editor works on
 * feed record 0 of m.feeds and the read-only display on ration slot 0. The editor shows a name box
 * and twelve value boxes. Enter moves through them in a loop. Leaving a value box other than price
 * checks its range at once. Update repeats every check, then passes only the values that changed
 * to UpdateFeed; Delete confirms, then calls DeleteFeed. EditFeed must copy the feed into record 0
 * before building the editor, because the constructor reads that record once to fill its boxes.
 */
#include "feeds/ui/frmfoodedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "engine/feedops.h"
#include "platform/namecheck.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// Both tables are indexed by value number 1..12 with an empty entry 0, so kEditLabels[i] names
// editor box i and kShowLabels[i] names display value i.
const char* const kEditLabels[] = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P", "CF", "ADF", "NDF", "価格"};
const char* const kShowLabels[] = {"",   "D M", "C P", "DCP", "TDN", "D E", "M E",
                                   "Ca", "P",   "C F", "ADF", "NDF", "価格"};

// Enter on the main keyboard and on the keypad count alike.
bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QLabel* MakeLabel(QWidget* parent, const QString& text, double left, double top, double width, double height) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(TwipsRect(left, top, width, height));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// Rows of the two value columns: boxes 1..6 on the left, 7..12 on the right.
double RowTop(int i, double first, double step) { return first + step * ((i - 1) % 6); }

}  // namespace

// ------------------------------------------------------------------ editor

FrmFoodEdit::FrmFoodEdit(Model& m, QWidget* opener)
    : QDialog(opener, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_(m) {
    setObjectName("FrmFoodEdit");
    setWindowTitle(QStringLiteral("飼料成分変更"));
    setFont(FormFont(9.75, true));
    setFixedSize(TwipsToPixelsX(4065), TwipsToPixelsY(3390));

    // Only the scratch record is read here; the real feed is written by UpdateFeed or DeleteFeed,
    // so Cancel leaves the feed list as it was.
    const FeedRecord& scratch = m_.feeds[0];
    // The pattern "000" pads the feed number to three digits, so feed 7 shows as 007.
    lblCode_ = MakeLabel(this, toQString(FormatPattern(number(), "000")), 120, 120, 495, 300);
    lblCode_->setObjectName("LblCode");

    name_ = new NameBox(this);
    name_->setObjectName("TxtName");
    name_->setMaxLength(kFeedNameMaxLength);
    name_->setGeometry(TwipsRect(720, 120, 3225, 300));
    name_->setText(toQString(TrimTrailingBlanks(scratch.Name)));
    // Enter in the name goes to value box 1, the start of the Enter chain.
    connect(name_, &NameBox::enterPressed, this, [this] { FocusByKey(value_[1]); });

    const QFont regular = FormFont(9.75);
    for (int i = 1; i <= kFeedValueCount; ++i) {
        const bool left = i <= 6;
        // Boxes 1..6 and 7..12 share rows: box 7 gives (7-1)%6 = 0, top 570, the same row as box
        // 1; box 12 gives 570 + 360*5 = 2370.
        const double top = RowTop(i, 570, 360);
        QLabel* label = MakeLabel(this, toQString(kEditLabels[i]), left ? 120 : 1320, top, 480, 300);
        // Ca and P are underlined to tie them to the note "Ca,P：DM%" below the boxes.
        if (i == kCa || i == kP) {
            QFont f = label->font();
            f.setUnderline(true);
            label->setFont(f);
        }
        auto* box = new EntryBox(EntryBox::Chars::Decimal, 5, this);
        box->setObjectName(QStringLiteral("TxtFoodValue%1").arg(i));
        box->setGeometry(TwipsRect(left ? 600 : 1800, top, 615, 300));
        box->setFont(regular);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A free slot (no name, nothing in it) opens with empty boxes.
        const double v = scratch.Values[static_cast<std::size_t>(i)];
        // A used record, or any nonzero value, is formatted with that column's own digit count.
        box->setText(scratch.used() || v != 0 ? toQString(FormatPattern(v, kFeedValuePattern, scratch.digits(i)))
                                              : QString());
        value_[static_cast<std::size_t>(i)] = box;
        // Keeps the text as first shown, so onChange can tell a box that still shows it from one
        // that was rewritten.
        opened_[static_cast<std::size_t>(i)] = box->text();
        // Enter moves box i to box i+1, and box 12 back to the name, which closes the loop.
        connect(box, &EntryBox::enterPressed, this, [this, i] {
            if (i < kFeedValueCount)
                FocusByKey(value_[static_cast<std::size_t>(i + 1)]);
            else
                FocusByKey(name_);
        });
        // The price box gets no leave check; onChange also checks only boxes below kPrice.
        if (i != kPrice) connect(box, &EntryBox::left, this, [this, i] { onValueLeft(i); });
    }
    MakeLabel(this, QStringLiteral("Ca,P：DM%"), 1320, 2760, 1200, 300);

    // The buttons are not auto-default, so Enter stays with the boxes' enterPressed handlers and
    // does not press a button.
    auto button = [this](const char* name, const char* caption, double top) {
        auto* b = new QPushButton(toQString(caption), this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(2640, top, 1305, 375));
        b->setAutoDefault(false);
        return b;
    };
    change_ = button("CmdChange", "更新(&S)", 570);
    // "&&" shows a literal ampersand, so the caption reads "D&E ME" and has no mnemonic.
    deMe_ = button("CmdDeMe", "D&&E ME", 1050);
    delete_ = button("CmdDelete", "削除(&D)", 1530);
    cancel_ = button("CmdCancel", "&Cancel", 2700);
    connect(change_, &QPushButton::clicked, this, &FrmFoodEdit::onChange);
    connect(deMe_, &QPushButton::clicked, this, &FrmFoodEdit::onDeMe);
    connect(delete_, &QPushButton::clicked, this, &FrmFoodEdit::onDelete);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Filtering every child lets Escape from any widget close the editor and lets focus-in events
    // update focused_. Widgets added after this line are not filtered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    PlaceFromMainWindow(*this, opener, 550, 2700);
    name_->setFocus();
}

FrmFoodEdit::~FrmFoodEdit() = default;

// The feed number is read again from the scratch record on each call and rounded to int.
int FrmFoodEdit::number() const { return RoundToInt32(m_.feeds[0].Values[kFeedNumber]); }

bool FrmFoodEdit::eventFilter(QObject* watched, QEvent* e) {
    // The filter consumes Escape, so the focused widget never sees it.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // focused_ changes only when the name or a value box gains focus; moving to a button keeps the
    // last box.
    if (e->type() == QEvent::FocusIn) {
        if (watched == name_) {
            focused_ = 0;
            // Entering the name shows it without its trailing blanks.
            const QString trimmed = toQString(TrimTrailingBlanks(toUtf8String(name_->text())));
            if (trimmed != name_->text()) name_->setText(trimmed);
        }
        for (int i = 1; i <= kFeedValueCount; ++i)
            if (watched == value_[static_cast<std::size_t>(i)]) focused_ = i;
    }
    return QDialog::eventFilter(watched, e);
}

bool FrmFoodEdit::valueInRange(int i) const {
    // The box text is parsed, and FeedValueAcceptable judges the number against column i.
    return FeedValueAcceptable(i, NumericValue(toUtf8String(value_[static_cast<std::size_t>(i)]->text())));
}

void FrmFoodEdit::refuseValue(int i) {
    // The refocusing below makes another box leave; it is not checked then.
    if (refusing_) return;
    refusing_ = true;
    MessageBox(this, QStringLiteral("値が不正です。"), QStringLiteral("注意"), Buttons::Ok, Icon::Critical);
    EntryBox* box = value_[static_cast<std::size_t>(i)];
    // Focus goes back to the refused box with its text selected, so typing replaces the bad value.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    refusing_ = false;
}

void FrmFoodEdit::onValueLeft(int i) {
    if (valueInRange(i)) return;
    // Going to a button is not checked here: Update checks every box itself,
    // and Cancel and Delete do not keep the values.
    QWidget* next = QApplication::focusWidget();
    // focusWidget is already the widget that takes focus from the box, so a move to any of the
    // four buttons is let through.
    if (next == change_ || next == deMe_ || next == delete_ || next == cancel_) return;
    // A box left while the dialog closes or hides is not checked.
    if (!isVisible()) return;
    refuseValue(i);
}

void FrmFoodEdit::onDeMe() {
    // DE and ME are derived from the TDN box's text and written with two decimals. setText clears
    // a box's modified flag, but the new text differs from opened_, so onChange still stores them.
    const DeMe r = DeMeFromTdn(NumericValue(toUtf8String(value_[kTDN]->text())));
    value_[kDE]->setText(toQString(FormatPattern(r.DE, "0.00")));
    value_[kME]->setText(toQString(FormatPattern(r.ME, "0.00")));
}

// Checks run in order: name and DM present, then ranges box by box (the first bad box is refused),
// then the name rules; the first failure stops, and nothing is written.
void FrmFoodEdit::onChange() {
    const QString name = name_->text();
    if (!FeedNameAndDmGiven(toUtf8String(name), NumericValue(toUtf8String(value_[kDM]->text())))) {
        MessageBox(this, QStringLiteral("飼料名またはＤＭが空欄です"), QStringLiteral("注意"), Buttons::Ok, Icon::None);
        return;
    }
    for (int i = 1; i < kPrice; ++i) {
        if (!valueInRange(i)) {
            refuseValue(i);
            return;
        }
    }
    if (const Status ok = checkFeedName(toUtf8String(name)); !ok) {
        MessageBox(this, toQString(ok.message() + "。"), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The boxes show two decimals: rewriting an untouched box from its text
    // would round the stored value.
    FeedEntry values;
    for (int i = 1; i <= kFeedValueCount; ++i) {
        const EntryBox* box = value_[static_cast<std::size_t>(i)];
        // Box i goes into entry i-1: values is 0-based while the boxes are 1-based.
        if (box->isModified() || box->text() != opened_[static_cast<std::size_t>(i)])
            values[static_cast<std::size_t>(i - 1)] = NumericValue(toUtf8String(box->text()));
    }
    // When UpdateFeed fails, the dialog stays open with the user's input.
    if (!UpdateFeed(m_, number(), toUtf8String(name), values)) return;
    accept();
}

void FrmFoodEdit::onDelete() {
    // Any answer but OK keeps the feed and the dialog.
    if (MessageBox(this, QStringLiteral("削除していいんですね?"), QStringLiteral("飼料削除"), Buttons::OkCancel,
                   Icon::Exclamation) != Answer::Ok)
        return;
    if (!DeleteFeed(m_, number())) return;
    accept();
}

bool EditFeed(Model& m, int feed, QWidget* opener) {
    // When the copy fails, no dialog opens and false is returned.
    if (!CopyFeedToScratch(m, feed)) return false;
    FrmFoodEdit editor(m, opener);
    return editor.exec() == QDialog::Accepted;
}

// ------------------------------------------------------------------ display

FrmFoodShow::FrmFoodShow(const Model& m, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FrmFoodShow");
    setWindowTitle(QStringLiteral("飼料成分値"));
    setFont(FormFont(9.75));
    setFixedSize(TwipsToPixelsX(2955), TwipsToPixelsY(2730));

    // The caller fills ration slot 0 with the feed to show before constructing.
    const RationSlot& s = m.ration[0];
    value_[0] = MakeLabel(this, toQString(s.Name), 120, 60, 2715, 555);
    value_[0]->setWordWrap(true);
    value_[0]->setObjectName("LblValue0");
    for (int i = 1; i <= kFeedValueCount; ++i) {
        const bool left = i <= 6;
        const double top = RowTop(i, 690, 270);
        MakeLabel(this, toQString(kShowLabels[i]), left ? 120 : 1500, top, 480, 255);
        QLabel* v =
            MakeLabel(this, toQString(FormatPattern(s.Values[static_cast<std::size_t>(i)], " ##0.0#", s.digits(i))),
                      left ? 600 : 1980, top, 735, 255);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setObjectName(QStringLiteral("LblValue%1").arg(i));
        value_[static_cast<std::size_t>(i)] = v;
    }
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName("CmdOk");
    ok_->setGeometry(TwipsRect(1980, 2340, 855, 315));
    ok_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    PlaceFromMainWindow(*this, mainWindow, 800, 3000);
    ok_->setFocus();
}

FrmFoodShow::~FrmFoodShow() = default;

void FrmFoodShow::keyPressEvent(QKeyEvent* e) {
    // Enter and Escape both accept, so closing by key always gives Accepted.
    if (IsEnter(e) || e->key() == Qt::Key_Escape) {
        e->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace mavrel::ui
