/*
 * The design book dialog and the File menu commands that open it or change the active design file.
 * The constructor lays the form out in twips, fills the list with one entry per design number from
 * a single read of the file's titles, and installs the dialog as event filter on every child, so
 * keys and list clicks are handled centrally. Read, write and delete each check the typed number
 * first, then call the design-file functions; a read goes to the document as one edit, a write
 * reports the stored title to it. showEvent restores the list position from the settings once, and
 * done stores it back.
 */
#include "shell/ui/frmsekkei.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <array>

#include "engine/ui/document.h"
#include "platform/codepage.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"
#include "shell/designfile.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

namespace {

// Caption and pattern pairs separated by bars, converted with toQString as the filter of both file
// dialogs below.
const char* const kDesignFilter = "設計ファイル(MVP)|*.mvp|全てのファイル|*.*|";

// The number padded with zeros to at least three digits: 7 gives "007", 42 gives "042"; a width of
// three is a minimum, so 1000 stays "1000".
QString Number000(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The title part of a list entry: everything from its fifth character on.
QString EntryTitle(const QListWidgetItem* item) { return item ? item->text().mid(4) : QString(); }

// Both an entry written for an empty title ("007 ") and one left by a delete ("007") give an empty
// title here, so both count as blank.
bool TitleIsBlank(const QString& title) { return TrimTrailingBlanks(toUtf8String(title)).empty(); }

bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Used to clear the heading underlines once a modifier is pressed together with another key.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// Modifiers other than the keypad flag, which says nothing about the hand.
Qt::KeyboardModifiers HeldKeys(Qt::KeyboardModifiers mods) { return mods & ~Qt::KeypadModifier; }

// Every button sits on one row at 4200 twips. Auto-default and default are off, so no button is
// pressed by Enter; Enter in the list is taken by the event filter instead.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, double left) {
    auto* b = new QPushButton(toQString(caption), parent);
    b->setObjectName(name);
    b->setGeometry(TwipsRect(left, 4200, 855, 375));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Bold 9.75 headings centred at the top; setUnderlines toggles their underline to show what a
// modified click will copy.
QLabel* MakeHeading(QWidget* parent, const char* name, const char* caption, double left, double width, double height) {
    auto* l = new QLabel(toQString(caption), parent);
    l->setObjectName(name);
    l->setGeometry(TwipsRect(left, 120, width, height));
    l->setFont(FormFont(9.75, true));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

// For 7 and "乳牛A  " this gives "007 乳牛A". EntryTitle and copyFromList rely on the fixed
// four-character prefix, which holds for numbers up to 999.
QString DesignListEntry(int n, std::string_view title) {
    return Number000(n) + QLatin1Char(' ') + toQString(TrimTrailingBlanks(title));
}

// Any n of zero or below gives the program name alone. For 5 and "乳牛A " the result is "乳牛飼料計算
// ( 5) 乳牛A".
QString DesignCaption(int n, std::string_view title) {
    const QString program = QStringLiteral("乳牛飼料計算");
    if (n <= 0) return program;
    return program + QStringLiteral("     ( ") + QString::number(n) + QStringLiteral(") ") +
           toQString(TrimTrailingBlanks(title));
}

// The typed text is encoded to CP932, cut by CutCp932 to kDesignTextBytes and decoded again, so
// the list and caption show what the record holds; text that cannot be encoded is only trimmed.
std::string StoredDesignTitle(std::string_view typed) {
    const std::optional<std::string> bytes = ToCp932(typed);
    if (!bytes) return TrimTrailingBlanks(typed);  // refused by the file code anyway
    return TrimTrailingBlanks(FromCp932(CutCp932(*bytes, kDesignTextBytes)));
}

// The hints give a title bar with only a close box.
FrmSekkei::FrmSekkei(Document& doc, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      doc_(doc),
      m_(doc.model()),
      mainWindow_(mainWindow) {
    setObjectName("FrmSekkei");
    setFont(FormFont(9.75));
    // The form has a fixed size, like every widget placed on it in twips.
    setFixedSize(TwipsToPixelsX(4350), TwipsToPixelsY(4680));

    lblNumber_ = MakeHeading(this, "LblNumber", "No.", 120, 525, 195);
    lblTitle_ = MakeHeading(this, "LblTitle", "見　出　し", 600, 3375, 255);

    // The number box takes at most three digits, and the title box at most 32 characters.
    number_ = new EntryBox(EntryBox::Chars::Digits, 3, this);
    number_->setObjectName("TxtNumber");
    number_->setGeometry(TwipsRect(120, 360, 495, 300));
    name_ = new NameBox(this);
    name_->setObjectName("TxtName");
    name_->setMaxLength(32);
    name_->setGeometry(TwipsRect(600, 360, 3630, 300));

    list_ = new QListWidget(this);
    list_->setObjectName("LstSekkei");
    list_->setGeometry(TwipsRect(120, 840, 4095, 3180));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling per item makes the scroll bar's value an entry index, which firstVisibleEntry and
    // showEvent depend on.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->setUniformItemSizes(true);

    read_ = MakeButton(this, "CmdRead", "読込(&R)", 120);
    write_ = MakeButton(this, "CmdWright", "書込(&W)", 1200);
    delete_ = MakeButton(this, "CmdDel", "削除(&D)", 2280);
    cancel_ = MakeButton(this, "CmdCancel", "&Cancel", 3360);
    connect(read_, &QPushButton::clicked, this, &FrmSekkei::readDesign);
    connect(write_, &QPushButton::clicked, this, &FrmSekkei::writeDesign);
    connect(delete_, &QPushButton::clicked, this, &FrmSekkei::deleteDesign);
    connect(cancel_, &QPushButton::clicked, this, &FrmSekkei::reject);

    PlaceFromMainWindow(*this, mainWindow, 550, 300);
    setWindowTitle(QStringLiteral("給与設計書  - ") + toQString(m_.ActiveDesignFile));

    // The form sees every key (and the list's mouse) before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Painting is held off while every entry is added, then turned back on in one step.
    list_->setUpdatesEnabled(false);
    // The titles are read once for the whole list; when the read fails, every entry is just its
    // number and a blank, and the error shows from the constructor, before the dialog appears.
    const Result<DesignTitles> listed = ListDesignTitles(m_.ActiveDesignFile);
    for (int n = 1; n <= kDesignCount; ++n) {
        // An unreadable file still gives 300 numbered entries to type over.
        list_->addItem(DesignListEntry(n, listed ? (*listed)[static_cast<std::size_t>(n - 1)] : std::string()));
    }
    list_->setUpdatesEnabled(true);
    if (!listed) showFileError(listed.message());
}

FrmSekkei::~FrmSekkei() = default;

// shown_ also keeps done from storing a position for a dialog that never appeared.
void FrmSekkei::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // The children have their sizes now, so the list knows how far it scrolls.
    list_->doItemsLayout();
    // The bar clamps a stored value outside its range, so a position kept from a longer list
    // cannot scroll past the end.
    list_->verticalScrollBar()->setValue(m_.settings.SekkeiTop);
}

int FrmSekkei::firstVisibleEntry() const {
    // Scrolling goes entry by entry: the bar's value is the top entry.
    return list_->verticalScrollBar()->value();
}

void FrmSekkei::done(int result) {
    // Runs for accept, reject, Escape and the close box alike.
    if (shown_) m_.settings.SekkeiTop = static_cast<std::int16_t>(firstVisibleEntry());
    QDialog::done(result);
}

// The box's text as a number: "12" gives 12, while "0", "000", an empty box or "301" give 0 after
// the message, with the box focused and its text selected for retyping.
int FrmSekkei::checkedNumber(const char* message) {
    const double v = NumericValue(toUtf8String(number_->text()));
    if (v <= 0 || v > kDesignCount) {
        MessageBox(this, toQString(message), QStringLiteral("注意 !"), Buttons::Ok, Icon::Exclamation);
        number_->setFocus();
        number_->selectAll();
        return 0;
    }
    return static_cast<int>(v);
}

// An empty message falls back to a general file-error text.
void FrmSekkei::showFileError(const std::string& message) {
    MessageBox(this, message.empty() ? QStringLiteral("ファイルエラーです。") : toQString(message),
               QStringLiteral("Mvs Win"), Buttons::Ok, Icon::None);
}

// Rereads all titles; if that read fails too, the entry keeps its current text.
void FrmSekkei::reloadEntry(int n) {
    if (const Result<DesignTitles> titles = ListDesignTitles(m_.ActiveDesignFile))
        list_->item(n - 1)->setText(DesignListEntry(n, (*titles)[static_cast<std::size_t>(n - 1)]));
}

// The design is read from the file before the unsaved-design question, so a file error appears
// without asking anything. After a successful read the dialog closes with accept.
void FrmSekkei::readDesign() {
    const int n = checkedNumber("設計書NOが不適切です。");
    if (n == 0) return;
    const Result<StoredDesign> d = ReadStoredDesign(m_.ActiveDesignFile, n);
    if (!d) {
        showFileError(d.message());
        return;
    }
    if (m_.DesignUnsaved != 0 &&
        MessageBox(this, QStringLiteral("設計内容を保存していません。読み込むと失われます。よろしいですか？"),
                   QStringLiteral("確認"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    doc_.readDesign(d->cow, d->ration, {n, d->title, m_.ActiveDesignFile});
    accept();
}

// Entry n is selected and scrolled into view so the user sees what will be overwritten.
// Confirmation is asked only when the list shows a title for it.
void FrmSekkei::writeDesign() {
    const int n = checkedNumber("設計書NOが不適切です。");
    if (n == 0) return;
    list_->setCurrentRow(n - 1);
    list_->scrollToItem(list_->item(n - 1));
    if (!TitleIsBlank(EntryTitle(list_->item(n - 1))) &&
        MessageBox(this, QStringLiteral("更新してもいいですか？"), QStringLiteral("注意"), Buttons::OkCancel,
                   Icon::Question) != Answer::Ok)
        return;
    const std::string typed = toUtf8String(name_->text());
    // WriteDesign takes the current cow and ration from the model together with the typed title.
    const Status r = WriteDesign(m_, n, typed);
    if (!r) {
        showFileError(r.message());
        reloadEntry(n);
        return;
    }
    // The entry and the caption show the title as the file keeps it.
    const std::string stored = StoredDesignTitle(typed);
    doc_.designWritten({n, stored, m_.ActiveDesignFile});
    list_->item(n - 1)->setText(DesignListEntry(n, stored));
}

// On success the entry shows the number alone, which later counts as blank.
void FrmSekkei::deleteDesign() {
    const int n = checkedNumber("設計書Noが不適切です。");
    if (n == 0) return;
    // The selected entry decides whether there is anything to delete; the
    // typed number decides which design goes.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty() || TitleIsBlank(EntryTitle(selected.front()))) return;
    if (MessageBox(this, QStringLiteral("削除してもいいですか？"), QStringLiteral("No.") + Number000(n),
                   Buttons::OkCancel, Icon::Question) != Answer::Ok)
        return;
    const Status r = DeleteDesign(m_, n);
    if (!r) {
        showFileError(r.message());
        reloadEntry(n);
        return;
    }
    list_->item(n - 1)->setText(Number000(n));
}

// Copies from the selected entry, not the one under the pointer: the first three characters are
// the number, and everything after the blank is the title.
void FrmSekkei::copyFromList(bool number, bool title) {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const QString text = selected.front()->text();
    if (number) number_->setText(text.left(3));
    if (title) name_->setText(text.mid(4));
}

// The font is set only when the underline changes, so auto-repeated presses do not reset it.
void FrmSekkei::setUnderlines(bool number, bool title) {
    for (auto [label, on] : {std::pair{lblNumber_, number}, std::pair{lblTitle_, title}}) {
        QFont f = label->font();
        if (f.underline() == on) continue;
        f.setUnderline(on);
        label->setFont(f);
    }
}

// Escape rejects from any control. Shift held alone underlines "No." and Ctrl held alone
// underlines the heading, matching what a Shift or Ctrl click copies.
bool FrmSekkei::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const Qt::KeyboardModifiers held = HeldKeys(k->modifiers());
            if (k->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            // Platforms differ on whether a modifier's own press carries its
            // flag: only the other keys held count.
            if (k->key() == Qt::Key_Shift && (held & ~Qt::ShiftModifier) == Qt::NoModifier)
                setUnderlines(true, false);
            else if (k->key() == Qt::Key_Control && (held & ~Qt::ControlModifier) == Qt::NoModifier)
                setUnderlines(false, true);
            else if (IsModifierKey(k->key()))
                setUnderlines(false, false);  // not alone any more
            // Enter in the list copies both parts and is consumed, so it goes no further.
            if (watched == list_ && IsEnter(k)) {
                copyFromList(true, true);
                return true;
            }
            break;
        }
        case QEvent::KeyRelease:
            // Auto-repeat releases are ignored, so the underline stays while the key is held.
            if (!static_cast<QKeyEvent*>(e)->isAutoRepeat()) setUnderlines(false, false);
            break;
        case QEvent::MouseButtonPress:
            if (watched == list_->viewport()) {
                auto* mouse = static_cast<QMouseEvent*>(e);
                // The press is consumed, so the list does not handle it itself: the entry is made
                // current and focus is given here by hand.
                if (HeldKeys(mouse->modifiers()) & Qt::ControlModifier) {
                    // A Ctrl click picks an entry like any click: it must not
                    // take the selection away from the entry under it.
                    if (QListWidgetItem* item = list_->itemAt(mouse->position().toPoint())) list_->setCurrentItem(item);
                    list_->setFocus(Qt::MouseFocusReason);
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched == list_->viewport()) {
                const Qt::KeyboardModifiers held = HeldKeys(static_cast<QMouseEvent*>(e)->modifiers());
                // A release copies both parts without modifiers, the number with Shift and the
                // title with Ctrl; other combinations copy nothing.
                if (held == Qt::NoModifier)
                    copyFromList(true, true);
                else if (held == Qt::ShiftModifier)
                    copyFromList(true, false);
                else if (held == Qt::ControlModifier)
                    copyFromList(false, true);
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == list_->viewport()) {
                // Only an entry holding a design is read: an empty one would
                // replace the cow and the ration with nothing.
                const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
                // readDesign uses the typed number, which the release before the double click
                // copied into the box when no modifier or Shift was held.
                if (const QListWidgetItem* item = list_->itemAt(at); item && !TitleIsBlank(EntryTitle(item)))
                    readDesign();
                return true;
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, e);
}

// ------------------------------------------------------------------ menu commands

void ShowDesignBook(FrmMain& main) {
    // The dialog lives on the stack only for the modal exec.
    FrmSekkei book(main.document(), &main);
    book.exec();
}

// The active file changes only when CreateEmptyDesignFile succeeds; otherwise it stays as it was.
void NewDesignFile(QWidget* parent, Model& m) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("新規設計ファイル作成");
    spec.filter = toQString(kDesignFilter);
    spec.defaultExt = QStringLiteral("MVP");
    spec.fileName = QStringLiteral("新規.MVP");
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    const std::optional<QString> path = SaveFileDialog(parent, spec);
    if (!path) return;
    const std::string file = toUtf8String(*path);
    if (!CreateEmptyDesignFile(file)) return;
    m.ActiveDesignFile = file;
}

// The dialog starts at the current file; the chosen file is not read here, and the next design
// book lists it.
void ChangeDesignFile(QWidget* parent, Model& m) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("設計ファイル読込");
    spec.filter = toQString(kDesignFilter);
    spec.defaultExt = QStringLiteral("MVP");
    spec.fileName = toQString(m.ActiveDesignFile);
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    const std::optional<QString> path = OpenFileDialog(parent, spec);
    if (!path) return;
    m.ActiveDesignFile = toUtf8String(*path);
}

// The lambda holds references, so doc must outlive mainWindow, which ends the connection. Only
// changes flagged Origin rename the window.
void FollowDesignCaption(Document& doc, QWidget& mainWindow) {
    QObject::connect(&doc, &Document::changed, &mainWindow, [&doc, &mainWindow](Document::Changes what) {
        if (!what.testFlag(Document::Change::Origin)) return;
        const WindowState& shown = doc.windows();
        mainWindow.setWindowTitle(DesignCaption(shown.ShownDesign, shown.ShownDesignTitle));
    });
}

// The hook skips an unknown menu name silently; each call adds another connection, so this should
// run once.
void ConnectDesignBook(FrmMain& main) {
    FollowDesignCaption(main.document(), main);
    Model& m = main.document().model();
    auto hook = [&main](const char* name, auto run) {
        QAction* item = main.action(name);
        if (!item) return;
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, run);
    };
    hook("MnuSekkei", [&main] { ShowDesignBook(main); });
    hook("MnuNewSekkeiFile", [&main, &m] { NewDesignFile(&main, m); });
    hook("MnuChangeSekkeiFile", [&main, &m] { ChangeDesignFile(&main, m); });
}

}  // namespace mavrel::ui
