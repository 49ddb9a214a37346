// The cow settings dialog FrmCowMvs ("牛設定"): the whole cow description in
// one place, Enter stepping from field to field. It edits Model::cow; OK
// stores the fields that pass, Cancel (or Esc, or the close box) leaves the
// cow exactly as it was when the dialog opened.
#pragma once

#include <QDialog>

#include "engine/model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mavrel::ui {

class EntryBox;

class FrmCowMvs : public QDialog {
    Q_OBJECT
public:
    // Loads the cow into the controls; placed 550 twips below and 1500 twips
    // right of mainWindow's corner. The model must outlive the dialog.
    FrmCowMvs(Model& m, QWidget* mainWindow);
    ~FrmCowMvs() override;

    EntryBox* TxtBw() const { return txt_[kBw]; }
    EntryBox* TxtSan() const { return txt_[kSan]; }
    EntryBox* TxtMilk() const { return txt_[kMilk]; }
    EntryBox* TxtFat() const { return txt_[kFat]; }
    EntryBox* txtAfter() const { return txt_[kAfter]; }
    QComboBox* cmbDairyStage() const { return cmbDairyStage_; }
    QComboBox* cmbNinsin() const { return cmbNinsin_; }
    QComboBox* cmbFetus() const { return cmbFetus_; }
    QCheckBox* chkTMR() const { return chkTMR_; }
    QPushButton* CmdOk() const { return ok_; }
    QPushButton* CmdCancel() const { return cancel_; }

    // Cancel: the cow as it was at opening.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum Field { kBw = 0, kSan, kMilk, kFat, kAfter, kFieldCount };

    void load();
    void check(int field);
    void onEnter(QObject* from);
    void onStage(int position);
    void onNinsin(int position);
    void onOk();

    Model& m_;
    CowState atOpening_;
    EntryBox* txt_[kFieldCount] = {};
    QComboBox* cmbDairyStage_ = nullptr;
    QComboBox* cmbNinsin_ = nullptr;
    QComboBox* cmbFetus_ = nullptr;
    QCheckBox* chkTMR_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace mavrel::ui
