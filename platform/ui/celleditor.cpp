/*
 * Provides the number editor that a form lays over a grid cell. CellEditorRect and placeOver
 * compute its place from the grid's twip layout, begin or openOver starts an edit, and close ends
 * it without signals. AmountValidator and the key filter keep the content to digits and points.
 * Enter, Escape, focus changes and arrows that leave the text become signals, and the form acts on
 * them.
 */
#include "platform/ui/celleditor.h"

#include "platform/ui/grid.h"
#include "platform/ui/twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

namespace mavrel::ui {

namespace {

// Digits with at most one point: whatever way text arrives (typing over a
// selection, pasting, dropping), the editor never holds anything else.
class AmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Any character other than a digit, or a second point, rejects the whole input. An empty text
    // is Acceptable, so the box can be emptied.
    State validate(QString& input, int&) const override {
        int points = 0;
        for (const QChar ch : input) {
            if (ch == u'.') {
                if (++points > 1) return Invalid;
            } else if (ch < u'0' || ch > u'9') {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

constexpr int kMaxLength = 6;

}  // namespace

QRect CellEditorRect(const Grid& grid, int row, int col, int heightTwips) {
    // Twip positions and sizes are converted per axis and added to the grid's own position in its
    // parent.
    return QRect(grid.x() + TwipsToPixelsX(grid.ColPos(col)) + 1, grid.y() + TwipsToPixelsY(grid.RowPos(row)) + 1,
                 TwipsToPixelsX(grid.ColWidth(col)), TwipsToPixelsY(heightTwips));
}

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(kMaxLength);
    setValidator(new AmountValidator(this));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setTextMargins(0, 0, 0, 0);
    hide();
}

bool CellEditor::isEntryChar(QChar ch) { return (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == QChar(8); }

void CellEditor::placeOver(const Grid& grid, int row, int col, int heightTwips) {
    QRect rect = CellEditorRect(grid, row, col, heightTwips);
    const QWidget* form = grid.parentWidget();
    const QWidget* mine = parentWidget();
    // When the editor has another parent than the grid, the rectangle is carried through the
    // common window: from the grid's parent into window coordinates, then into the editor's
    // parent.
    if (form && mine && form != mine)
        rect.moveTopLeft(mine->mapFrom(form->window(), form->mapTo(form->window(), rect.topLeft())));
    setGeometry(rect);
}

void CellEditor::begin(const QString& text, QChar firstChar) {
    // Resets the limit first, so a limit enlarged for the previous edit does not carry over.
    setMaxLength(kMaxLength);
    if (!firstChar.isNull()) {
        // Backspace as the first key simply starts with an empty box.
        setText(firstChar == QChar(8) ? QString() : QString(firstChar));
        // Moves the caret to the end without a selection and turns off select-all on focus, so the
        // next key appends instead of replacing the typed character.
        end(false);
        selectOnFocus_ = false;
    } else {
        // A longer stored value is shown whole: cutting it to the typing
        // limit would store a different number on Enter.
        setMaxLength(std::max<int>(kMaxLength, static_cast<int>(text.size())));
        // A stored "1234.567" raises the limit to 8.
        setText(text);
        selectAll();
        selectOnFocus_ = true;
    }
}

void CellEditor::openOver(const Grid& grid, int row, int col, int heightTwips, const QString& text, QChar firstChar) {
    placeOver(grid, row, col, heightTwips);
    begin(text, firstChar);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CellEditor::close() {
    // Signals are blocked while clearing, so emptying the text reports nothing to the form.
    const QSignalBlocker block(this);
    clear();
    selectOnFocus_ = false;
    hide();
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The caret of a selection is its start, as the arrow rule expects.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            emit enterPressed();
            return;
        case Qt::Key_Escape:
            event->accept();
            emit escapePressed();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->accept();
            emit arrowPressed(key);
            return;
        case Qt::Key_Left:
            if (caret == 0) {
                event->accept();
                emit arrowPressed(key);
                return;
            }
            break;
        case Qt::Key_Right:
            // With the whole text selected the caret counts as 0, so Left leaves the cell at once
            // while Right stays in the editor.
            if (caret == text().size()) {
                event->accept();
                emit arrowPressed(key);
                return;
            }
            break;
        case Qt::Key_Delete:
            // Delete goes to the line edit before the character filter below looks at its text.
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty()) {
        const QChar ch = typed.at(0);
        // Characters outside the set are swallowed as they are typed.
        if (!isEntryChar(ch)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CellEditor::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Only edits opened without a first character select their text on focus.
    if (selectOnFocus_) selectAll();
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit gotFocus();
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit focusLost();
}

}  // namespace mavrel::ui
