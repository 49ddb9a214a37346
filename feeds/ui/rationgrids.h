// The two ration grids of the main window: grdKyuyo(1) with the basal ration
// (slots 1..10) and grdKyuyo(2) with the production ration (slots 11..20),
// the floating amount editor txtKyuyo and the popup menu R_menu.
//
// Every ration change goes through the document, which recalculates and tells
// every window; a command that ends without a change still recalculates, as
// every grid command does. The grids redraw themselves when another window
// changed the ration. Commands that open windows of their own are raised as
// signals and
// handled synchronously by the main window (a modal dialog inside the slot);
// while nobody has declared a handler, their popup entries stay disabled and
// the cell actions that would open them do nothing.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace mavrel::ui {

class CellEditor;
class Document;
class Grid;

class RationGrids : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RationGrids)
public:
    // Creates both grids, the hidden editor and the popup menu on `form`.
    // The document must outlive the grids.
    // The object is a child of `form` and goes with it; an owner that holds it
    // otherwise must delete it before the form.
    RationGrids(Document& doc, QWidget* form);
    ~RationGrids() override;

    // Layout set-up of grdKyuyo(index), index 1 or 2, once at load: row
    // heights, column widths, alignment, size, places and the slot numbers
    // "01".."20" in column 0; leaves the current cell at (0, 0).
    void SetUpLayout(int index);

    // Writes names (with the nutritive ratio in front while
    // ShowNutritiveRatio is 1) and amounts of slots 1..20 and sets
    // both grids' current cells to (0, 0). An amount edit still open (the
    // window was left for a dialog meanwhile) is dropped unstored.
    void RefreshRationGrids();

    // Acts on the current cell of grid ActiveRationGrid(): column 0 opens the
    // feed picker for the slot, column 1 the composition of its feed, column
    // 2 the amount editor (only for a slot with a feed).
    void ActOnRationCell();

    // Handlers of the commands that open other windows. Each signal is
    // emitted only while its handler is declared present.
    void setPickerHandled(bool on);
    void setFeedDisplayHandled(bool on);
    bool pickerHandled() const { return pickerHandled_; }
    bool feedDisplayHandled() const { return feedDisplayHandled_; }

    // How R_menu is shown on a right-button press; by default exec() at the
    // mouse. Tests replace it to choose an entry without a real popup.
    using PopupRunner = std::function<void(QMenu& menu)>;
    void setPopupRunner(PopupRunner runner);

    Grid* grdKyuyo(int index) const { return grid_.at(static_cast<std::size_t>(index - 1)); }
    CellEditor* txtKyuyo() const { return editor_; }
    QMenu* R_menu() const { return menu_; }
    QAction* mnuSelect() const { return mnuSelect_; }
    QAction* mnuViewFood() const { return mnuViewFood_; }
    QAction* mnuClear() const { return mnuClear_; }
    QAction* mnuDelete() const { return mnuDelete_; }
    QAction* mnuAllClear() const { return mnuAllClear_; }

    // Window state: the grid last pressed or keyed (1 or 2) and the cell
    // recorded at the last key down, right-button press or cell action.
    int ActiveRationGrid() const { return activeGrid_; }
    int ActionRow() const { return actionRow_; }
    int ActionColumn() const { return actionCol_; }
    bool editing() const { return editing_; }

signals:
    // Show the feed picker modally for ration slot `slot` (1..20).
    void requestPicker(int slot);
    // Show the composition of ration slot `slot` modally; its name and values
    // are already copied into scratch slot 0.
    void requestFeedDisplay(int slot);

private:
    static int slotOf(int grid, int row) { return 10 * (grid - 1) + row + 1; }
    int gridIndex(const Grid* g) const;

    void onMouseDown(int index, int button);
    void onDblClick(int index);
    void onKeyDown(int index, int key);
    void onKeyPress(int index, int& ch);
    void onKeyUp(int index, int key);

    void openEditor(Grid& g, int row, int col);
    void onEditorEnd(bool cancelled);
    void onEditorArrow(int key);
    void commitEdit();

    void showFeed(int slot);
    bool askDelete(int slot);
    void setCurrentSlot(int slot);
    int currentSlot() const;
    void restoreActionCell();
    void onDocumentChanged(unsigned what);

    void onSelect();
    void onViewFood();
    void onClear();
    void onDelete();
    void onAllClear();

    Document& doc_;
    int ownEdits_ = 0;  // edits of the grids under way: they redraw what they changed themselves
    std::array<Grid*, 2> grid_{};
    CellEditor* editor_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* mnuSelect_ = nullptr;
    QAction* mnuViewFood_ = nullptr;
    QAction* mnuClear_ = nullptr;
    QAction* mnuDelete_ = nullptr;
    QAction* mnuAllClear_ = nullptr;
    PopupRunner popup_;
    bool pickerHandled_ = false;
    bool feedDisplayHandled_ = false;

    int activeGrid_ = 1;
    int actionRow_ = 0;
    int actionCol_ = 0;
    QString pendingFirstKey_;
    int editGrid_ = 1;
    int editRow_ = 0;
    int editCol_ = 0;
    bool editCancelled_ = false;
    bool editing_ = false;
};

}  // namespace mavrel::ui
