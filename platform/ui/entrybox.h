// Text boxes of the dialogs: a number box that lets only its characters
// through, and a name box that refuses what the data files cannot hold.
#pragma once

#include <QLineEdit>

namespace mavrel::ui {

// Moves the focus as a dialog's Enter chain does, marked as Tab would mark
// it: the style frames a focused list, check box or button only after a
// keyboard focus change of its window.
void FocusByKey(QWidget* w);

// A box for a number typed by the user. Only the digits (and "." where
// decimals are allowed) and Backspace get through as typed; a paste or drop
// of anything else is ignored. Enter is swallowed and reported; the whole
// text is selected when the box gets the focus; leaving it for another
// control is reported (a message box or menu taking the focus for a moment
// is not leaving).
class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Chars { Digits, Decimal };
    // maxLength 0: no limit.
    EntryBox(Chars chars, int maxLength, QWidget* parent);

signals:
    void enterPressed();
    void left();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    Chars chars_;
};

// A box for a name or title that goes into a data file. A character the
// files cannot hold (IsStorableName) is swallowed as it is typed; a paste or
// drop holding one is refused whole with a short message. Enter is swallowed
// and reported like the number box's; getting the focus selects the text.
class NameBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NameBox(QWidget* parent);

    // Inserts text at the caret as a paste does; false, after the message,
    // when it holds a character that cannot be stored. One trailing line
    // break (as a copied spreadsheet cell has) is dropped first.
    bool pasteText(QString text);

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

// The message a refused paste shows.
QString UnstorablePasteMessage();

}  // namespace mavrel::ui
