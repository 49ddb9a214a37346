// The floating editor laid over one grid cell to type a number: borderless,
// right-aligned, at most 6 characters typed, only digits, one "." and
// Backspace. The owning window decides what a commit means; the editor only reports.
#pragma once

#include <QLineEdit>
#include <QRect>

namespace mavrel::ui {

class Grid;

// Where the editor goes over cell (row, col) of a grid, in the coordinates of
// the grid's parent: left = grid left + ColPos + 1 px, top = grid top +
// RowPos + 1 px, width ColWidth, the given height (twips).
QRect CellEditorRect(const Grid& grid, int row, int col, int heightTwips);

class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    // Give it the grid's parent (the form) as parent. Starts hidden.
    explicit CellEditor(QWidget* parent = nullptr);

    void placeOver(const Grid& grid, int row, int col, int heightTwips);

    // Start an edit. A typed first character (digit, "." or Backspace, which
    // gives an empty text) becomes the whole content with the caret behind
    // it; with no first character the given text is shown wholly selected.
    void begin(const QString& text, QChar firstChar = QChar());

    // placeOver + begin + show + focus.
    void openOver(const Grid& grid, int row, int col, int heightTwips, const QString& text, QChar firstChar = QChar());

    // End the edit: empty the text and hide, without any signal.
    void close();

    // Whether a character typed on a cell opens the editor with it.
    static bool isEntryChar(QChar ch);

signals:
    void enterPressed();   // swallowed
    void escapePressed();  // swallowed
    // Up and Down always, Left with the caret at 0, Right with the caret at
    // the end; the key (Qt::Key) is swallowed.
    void arrowPressed(int key);
    // Focus moved to another widget of the application (not when the window
    // is deactivated or a popup opens).
    void focusLost();
    void gotFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool selectOnFocus_ = false;
};

}  // namespace mavrel::ui
