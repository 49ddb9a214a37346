/*
 * Implements the number box and the name box declared in entrybox.h. EntryBox filters typed keys
 * itself and keeps a digits-only regex validator for anything else that changes its text. NameBox
 * relies on a validator that refuses unstorable text. It also steers every paste route (shortcut,
 * context menu, middle button, drop) through pasteText or an explicit check, so that a refusal is
 * explained by a message rather than silently ignored. Both boxes select their text on focus and
 * report Enter through enterPressed instead of passing it on.
 */
#include "platform/ui/entrybox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QValidator>

#include "platform/namecheck.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

// Keys that type a character, as opposed to moving the caret or the focus.
bool TypesCharacter(const QKeyEvent* e) {
    // Backspace counts as typing so that keyPressEvent's filter can let it through; the caret and
    // focus keys below go straight to QLineEdit.
    switch (e->key()) {
        case Qt::Key_Backspace:
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Escape:
            return false;
        default:
            // Shortcuts such as Ctrl+V or Ctrl+A are not typing, so they reach QLineEdit
            // unfiltered; a paste made this way is stopped only by the validator.
            if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
            // Keys that produce no text, such as function keys or a lone Shift, do not type
            // anything.
            return !e->text().isEmpty();
    }
}

bool IsEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Every path that changes the text (typing, input method, paste, drop) ends
// here, so nothing unstorable gets in even where no message is shown.
class StorableNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid, not Intermediate, makes QLineEdit drop the whole edit and keep the previous text.
    State validate(QString& input, int&) const override {
        return IsStorableName(toUtf8String(input)) ? Acceptable : Invalid;
    }
};

}  // namespace

EntryBox::EntryBox(Chars chars, int maxLength, QWidget* parent) : QLineEdit(parent), chars_(chars) {
    if (maxLength > 0) setMaxLength(maxLength);
    // With the input method off, composed text cannot get past the key filter in keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The validator, owned by the box, catches paste and drop, which never pass through
    // keyPressEvent.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(chars == Chars::Decimal ? QStringLiteral("[0-9.]*") : QStringLiteral("[0-9]*")), this));
}

// Enter is accepted without calling QLineEdit, so neither returnPressed nor the parent dialog sees
// it; only enterPressed reports it.
void EntryBox::keyPressEvent(QKeyEvent* e) {
    if (IsEnter(e)) {
        e->accept();
        emit enterPressed();
        return;
    }
    if (!TypesCharacter(e)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The first character of the key's text decides, e.g. "a" in a Digits box is refused and "."
    // is accepted only in a Decimal box.
    const QChar ch = e->text().at(0);
    const bool accepted = e->key() == Qt::Key_Backspace || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
                          (ch == QLatin1Char('.') && chars_ == Chars::Decimal);
    // A refused key is still accepted so that it does not travel on to the parent widget.
    if (accepted)
        QLineEdit::keyPressEvent(e);
    else
        e->accept();
}

namespace {

void SelectAllOnFocus(QLineEdit* box, const QFocusEvent* e) {
    box->selectAll();
    // A click would drop the selection again right after.
    if (e->reason() == Qt::MouseFocusReason) {
        // The deferred call runs after the mouse press has placed the caret. QPointer covers a box
        // deleted before the timer fires, and the focus check covers a box that lost the focus in
        // the meantime.
        QTimer::singleShot(0, box, [self = QPointer<QLineEdit>(box)] {
            if (self && self->hasFocus()) self->selectAll();
        });
    }
}

}  // namespace

void EntryBox::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    SelectAllOnFocus(this, e);
}

void EntryBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Focus taken by another window (a message box) or by a popup menu is not leaving, so left is
    // not emitted.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    emit left();
}

// ------------------------------------------------------------------ names

QString UnstorablePasteMessage() {
    return QStringLiteral("「\"」やファイルに保存できない文字が含まれているので、貼り付けません。");
}

NameBox::NameBox(QWidget* parent) : QLineEdit(parent) { setValidator(new StorableNameValidator(this)); }

// A copied cell "abc\r\n" becomes "abc". Only one break is removed, so "abc\n\n" keeps one "\n"
// for the check below.
bool NameBox::pasteText(QString text) {
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (!IsStorableName(toUtf8String(text))) {
        MessageBox(this, UnstorablePasteMessage(), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    // A read-only box refuses nothing but inserts nothing, and still reports true.
    if (!isReadOnly()) insert(text);
    return true;
}

void NameBox::keyPressEvent(QKeyEvent* e) {
    if (IsEnter(e)) {
        e->accept();
        emit enterPressed();
        return;
    }
    // The paste shortcut is taken here, before QLineEdit, so that a refused paste shows the
    // message instead of being silently dropped by the validator.
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        pasteText(QGuiApplication::clipboard()->text());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void NameBox::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    SelectAllOnFocus(this, e);
}

void NameBox::contextMenuEvent(QContextMenuEvent* e) {
    // The standard menu's paste would bypass the message; the same entries,
    // with paste going through pasteText.
    QMenu menu(this);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    menu.addAction(tr("元に戻す(&U)"), this, &QLineEdit::undo)->setEnabled(editable && isUndoAvailable());
    menu.addAction(tr("やり直し(&R)"), this, &QLineEdit::redo)->setEnabled(editable && isRedoAvailable());
    menu.addSeparator();
    menu.addAction(tr("切り取り(&T)"), this, &QLineEdit::cut)->setEnabled(editable && selected);
    menu.addAction(tr("コピー(&C)"), this, &QLineEdit::copy)->setEnabled(selected);
    // Enabled only while the clipboard holds text.
    menu.addAction(tr("貼り付け(&P)"), this, [this] { pasteText(QGuiApplication::clipboard()->text()); })
        ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction(tr("削除(&D)"), this, [this] { del(); })->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("すべて選択(&A)"), this, &QLineEdit::selectAll)->setEnabled(!text().isEmpty());
    menu.exec(e->globalPos());
}

void NameBox::mouseReleaseEvent(QMouseEvent* e) {
    // The X11 selection paste of the middle button.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        e->accept();
        pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void NameBox::dropEvent(QDropEvent* e) {
    const QMimeData* data = e->mimeData();
    // A dropped text holding any unstorable character is refused whole; drops without text go to
    // QLineEdit unchanged.
    if (data && data->hasText() && !IsStorableName(toUtf8String(data->text()))) {
        e->ignore();
        MessageBox(this, UnstorablePasteMessage(), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        return;
    }
    QLineEdit::dropEvent(e);
}

void FocusByKey(QWidget* w) {
    if (!w) return;
    // The window attribute makes the style draw the focus frame; a null widget is ignored.
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    w->setFocus(Qt::TabFocusReason);
}

}  // namespace mavrel::ui
