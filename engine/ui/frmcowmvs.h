// The cow settings dialog FrmCowMvs ("牛設定"): the whole cow description in
// one place, Enter stepping from field to field. It edits a copy of the
// cow; OK stores the fields that pass into it and gives it to the document as
// one edit, Cancel (or Esc, or the close box) leaves the cow exactly as it
// was when the dialog opened.
#pragma once

#include <QDialog>

#include "engine/model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mavrel::ui {

class Document;
class EntryBox;

class FrmCowMvs : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmCowMvs)
public:
    // Loads the cow into the controls; placed 550 twips below and 1500 twips
    // right of mainWindow's corner. The document must outlive the dialog.
    FrmCowMvs(Document& doc, QWidget* mainWindow);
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

    // The cow as the dialog holds it now.
    const CowState& cow() const { return cow_; }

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

    Document& doc_;
    CowState cow_;
    EntryBox* txt_[kFieldCount] = {};
    QComboBox* cmbDairyStage_ = nullptr;
    QComboBox* cmbNinsin_ = nullptr;
    QComboBox* cmbFetus_ = nullptr;
    QCheckBox* chkTMR_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace mavrel::ui
