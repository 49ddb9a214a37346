// The initial settings dialog FrmIni ("初期設定"): the designer's name, the
// default cow, the two data files and the options kept in the settings file.
// OK stores them, writes the settings file and makes the files the active
// ones; the current cow and ration stay as they are.
#pragma once

#include <QDialog>
#include <optional>

#include "engine/cowranges.h"
#include "engine/model.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace mavrel {
class FeedListKeeper;
}

namespace mavrel::ui {

class EntryBox;
class FrmMain;

class FrmIni : public QDialog {
    Q_OBJECT
public:
    // Loads m.settings into the controls; placed 550 twips below and 3000
    // right of mainWindow's corner. feeds re-reads the feed list on OK. The
    // model and the keeper must outlive the dialog.
    FrmIni(Model& m, FeedListKeeper& feeds, QWidget* mainWindow);
    ~FrmIni() override;

    QLineEdit* TxtUserName() const { return userName_; }
    EntryBox* TxtBw() const { return bw_; }
    EntryBox* TxtSan() const { return san_; }
    EntryBox* TxtMilk() const { return milk_; }
    EntryBox* TxtFat() const { return fat_; }
    QLineEdit* txtAfter() const { return after_; }
    QComboBox* cmbDairyStage() const { return cmbDairyStage_; }
    QComboBox* cmbNinsin() const { return cmbNinsin_; }
    QComboBox* cmbFetus() const { return cmbFetus_; }
    QCheckBox* chkTMR() const { return chkTMR_; }
    QLineEdit* TxtFood() const { return food_; }
    QLineEdit* TxtSekkei() const { return sekkei_; }
    QPushButton* CmdFood() const { return cmdFood_; }
    QPushButton* CmdSekkei() const { return cmdSekkei_; }
    QCheckBox* chkFoodSave() const { return chkFoodSave_; }
    QCheckBox* chkClip() const { return chkClip_; }
    QPushButton* CmdOk() const { return ok_; }
    QPushButton* CmdCancel() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    void applyStageRule(int stage);
    // The box's text after it loses the focus: its number when valid, else
    // the stored setting.
    void check(QLineEdit* box);
    // The cow field a box enters, or none.
    std::optional<CowEntryField> entryField(const QLineEdit* box) const;
    void moveAlongChain(QObject* from);
    void browseFood();
    void browseSekkei();
    // False, after a message, when a text cannot go into the settings file.
    bool textsStorable();
    void onOk();

    Model& m_;
    FeedListKeeper& feeds_;
    QLineEdit* userName_ = nullptr;
    EntryBox* bw_ = nullptr;
    EntryBox* san_ = nullptr;
    EntryBox* milk_ = nullptr;
    EntryBox* fat_ = nullptr;
    QLineEdit* after_ = nullptr;
    QComboBox* cmbDairyStage_ = nullptr;
    QComboBox* cmbNinsin_ = nullptr;
    QComboBox* cmbFetus_ = nullptr;
    QCheckBox* chkTMR_ = nullptr;
    QLineEdit* food_ = nullptr;
    QLineEdit* sekkei_ = nullptr;
    QPushButton* cmdFood_ = nullptr;
    QPushButton* cmdSekkei_ = nullptr;
    QCheckBox* chkFoodSave_ = nullptr;
    QCheckBox* chkClip_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// MnuIni: the dialog modally; afterwards a shown clip window's check box
// follows the ClipOption setting.
void ShowSettingsDialog(FrmMain& main, Model& m);
// Enables and connects MnuIni.
void ConnectSettingsDialog(FrmMain& main, Model& m);

}  // namespace mavrel::ui
