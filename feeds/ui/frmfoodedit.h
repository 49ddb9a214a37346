// The feed editor FrmFoodEdit ("飼料成分変更") edits, creates or deletes one
// feed of the feed list, and the feed display FrmFoodShow ("飼料成分値")
// shows one ration feed read-only. Both work on a scratch record the opener
// fills first: the editor on feed record 0 (name, values and the feed's
// number in column 0), the display on ration slot 0.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "engine/model.h"

class QLabel;
class QPushButton;

namespace mavrel::ui {

class EntryBox;
class NameBox;

class FrmFoodEdit : public QDialog {
    Q_OBJECT
public:
    // Shows scratch feed record 0, modal over `opener` (the main window or
    // the dialog that opens it); placed 550 twips below and 2700 right of
    // the main window's corner.
    FrmFoodEdit(Model& m, QWidget* opener);
    ~FrmFoodEdit() override;

    QLabel* LblCode() const { return lblCode_; }
    NameBox* TxtName() const { return name_; }
    // Value boxes 1..12 in the order of FeedValues.
    EntryBox* TxtFoodValue(int i) const { return value_[static_cast<std::size_t>(i)]; }
    QPushButton* CmdChange() const { return change_; }
    QPushButton* CmdDeMe() const { return deMe_; }
    QPushButton* CmdDelete() const { return delete_; }
    QPushButton* CmdCancel() const { return cancel_; }

    // 0 the name box, 1..12 the value boxes, -1 none of them.
    int focusedBox() const { return focused_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onValueLeft(int i);
    void onDeMe();
    void onChange();
    void onDelete();
    bool valueInRange(int i) const;
    void refuseValue(int i);
    int number() const;

    Model& m_;
    QLabel* lblCode_ = nullptr;
    NameBox* name_ = nullptr;
    std::array<EntryBox*, kFeedValueCount + 1> value_{};  // [0] unused
    // The texts the boxes opened with: a box still showing its own, and not
    // edited, leaves the stored value as it is.
    std::array<QString, kFeedValueCount + 1> opened_{};
    QPushButton* change_ = nullptr;
    QPushButton* deMe_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int focused_ = -1;
    bool refusing_ = false;
};

// Opens the editor on feed `feed` (1..300, a free number makes a new feed):
// copies it into scratch record 0 and runs the editor modally. True when the
// feed was updated or deleted.
bool EditFeed(Model& m, int feed, QWidget* opener);

class FrmFoodShow : public QDialog {
    Q_OBJECT
public:
    // Shows ration slot 0; placed 800 twips below and 3000 right of
    // mainWindow's corner.
    FrmFoodShow(const Model& m, QWidget* mainWindow);
    ~FrmFoodShow() override;

    // 0 the name, 1..12 the values.
    QLabel* LblValue(int i) const { return value_[static_cast<std::size_t>(i)]; }
    QPushButton* CmdOk() const { return ok_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::array<QLabel*, kFeedValueCount + 1> value_{};
    QPushButton* ok_ = nullptr;
};

}  // namespace mavrel::ui
