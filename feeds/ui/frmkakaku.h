// The feed prices window FrmKakaku ("飼料価格"): the unit size and unit
// price of every feed in the ration, typed in a floating editor over the
// grid, and the ration's cost per day and per kg. Every value goes to the
// document as typed; closing takes the price per kg of every slot over from
// those two fields, which has the result grids shown again without a
// recalculation. The whole session is one undo step.
#pragma once

#include <QDialog>
#include <memory>

#include "engine/model.h"

class QLabel;
class QPushButton;

namespace mavrel::ui {

class CellEditor;
class Document;
class EditStep;
class Grid;

class FrmKakaku : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmKakaku)
public:
    // Empties the pack fields of slots without a feed, fills the grid and
    // shows the totals; placed 550 twips below and 1500 right of the main
    // window's corner.
    FrmKakaku(Document& doc, QWidget* mainWindow);
    ~FrmKakaku() override;

    Grid* GrdCost() const { return grid_; }
    CellEditor* TxtInput() const { return editor_; }
    QLabel* LblTotalCost() const { return lblTotalCost_; }
    QLabel* LblTanka() const { return lblTanka_; }
    QPushButton* CmdCancel() const { return cmdCancel_; }
    bool editing() const { return editing_; }

    // Every closing ends an edit in progress and takes the prices per kg
    // over from the pack fields.
    void done(int result) override;

private:
    void showTotals();
    void openEditor();
    void onKeyPress(int& ch);
    void onEnter();
    void onEscape();
    void onArrow(int key);
    void commit();
    void storeValue(int row, int col, double value);
    bool slotFed(int row) const;

    Document& doc_;
    std::unique_ptr<EditStep> step_;
    Grid* grid_ = nullptr;
    CellEditor* editor_ = nullptr;
    QLabel* lblTotalCost_ = nullptr;
    QLabel* lblTanka_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;

    QChar pendingFirst_;
    int editRow_ = 1;
    int editCol_ = 2;
    bool cancelled_ = false;
    bool editing_ = false;
};

// Shows the window modally over the main window.
void ShowFeedPrices(Document& doc, QWidget* mainWindow);

}  // namespace mavrel::ui
