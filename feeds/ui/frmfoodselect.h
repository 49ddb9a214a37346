// The feed selection dialog FrmFoodSelect ("給与飼料選択"): puts feeds of
// the feed list into ration slots, empties slots or the whole ration, moves
// feeds up and down the list and opens the feed editor. Its ration edits go
// through the document, one edit each, so the main window follows at once.
#pragma once

#include <QDialog>
#include <array>

#include "engine/model.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mavrel::ui {

class Document;
class EntryBox;
class FeedSearchBox;

class FrmFoodSelect : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmFoodSelect)
public:
    // Fills both lists and selects the remembered feed list entry; placed
    // 550 twips below and 100 right of the main window's corner.
    FrmFoodSelect(Document& doc, QWidget* mainWindow);
    ~FrmFoodSelect() override;

    // The feed list's selected position (0 = feed 1), kept from one opening
    // to the next while the program runs.
    static int RememberedFeedIndex();
    static void SetRememberedFeedIndex(int index);

    QListWidget* LstFood() const { return lstFood_; }
    QListWidget* LstKyuyo() const { return lstKyuyo_; }
    QLabel* LblFoodname() const { return lblFoodname_; }
    QLabel* LblSisou() const { return lblSisou_; }
    // Filters the feed list as the user types a part of a name.
    FeedSearchBox* TxtSearch() const { return txtSearch_; }
    EntryBox* TxtCode() const { return txtCode_; }
    EntryBox* TxtNumber() const { return txtNumber_; }
    QPushButton* CmdEdit() const { return cmdEdit_; }
    // 0 "▲", 1 "▼".
    QPushButton* CmdMove(int i) const { return cmdMove_[static_cast<std::size_t>(i)]; }
    QPushButton* CmdDelete() const { return cmdDelete_; }
    QPushButton* CmdAllDelete() const { return cmdAllDelete_; }
    QPushButton* CmdSelect() const { return cmdSelect_; }
    QPushButton* CmdCancel() const { return cmdCancel_; }

    // Every closing remembers the feed list position.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int code() const;
    int number() const;
    QString feedEntry(int k) const;
    QString rationEntry(int s) const;
    void setButtons();
    void onFeedRow(int row);
    void onRationRow(int row);
    void onCodeLeft();
    void onNumberLeft();
    void refuse(EntryBox* box, const char* text);
    void onSelect();
    void onDelete();
    void onAllDelete();
    void onMove(int direction);
    void onEdit();
    void showListFocus(const QListWidget* focused);

    Document& doc_;
    Model& m_;  // the feed list is edited here directly
    QLabel* lblFoodname_ = nullptr;
    QLabel* lblSisou_ = nullptr;
    QListWidget* lstFood_ = nullptr;
    QListWidget* lstKyuyo_ = nullptr;
    FeedSearchBox* txtSearch_ = nullptr;
    EntryBox* txtCode_ = nullptr;
    EntryBox* txtNumber_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    std::array<QPushButton*, 2> cmdMove_{};
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdAllDelete_ = nullptr;
    QPushButton* cmdSelect_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool refusing_ = false;
};

}  // namespace mavrel::ui
