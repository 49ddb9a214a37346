// The cow strip at the top of the main window: body weight, parity, milk
// yield, milk fat, days after calving, lactation stage, pregnancy stage, fetus
// type and the TMR box. Entries are committed through the document (which
// recalculates and tells every window); the strip shows the cow again
// whenever another window changed it.
#pragma once

#include <QObject>
#include <array>

#include "engine/model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace mavrel::ui {

class Document;

class CowStrip : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CowStrip)
public:
    // Creates the strip's controls on `form` at their places (twips) and
    // fills the three lists (list position == code), leaving each list with
    // no selection so that the first ShowCowState runs every list handler and
    // with that applies the visibility and enabled rules. `cmbFetus` starts
    // disabled. The document must outlive the strip.
    // The object is a child of `form` and goes with it; an owner that holds it
    // otherwise must delete it before the form.
    CowStrip(Document& doc, QWidget* form);
    ~CowStrip() override;

    // Copies the model's cow into the controls: TxtBW, TxtSanreki, TxtMilk,
    // TxtFat, chkTMR, txtAfter, then the selections of cmbFetus,
    // cmbDairyStage and cmbNinsin (Nin -1 clears the selection). A selection
    // or tick that changes runs its handler, exactly as a user's choice does.
    void ShowCowState();

    // Commits the field that holds its window's focus, as leaving it would:
    // a menu command or shortcut is about to run and must see what the user
    // typed. Nothing when no field of the strip holds the focus.
    void commitPendingEntry();

    // The controls, for the main window's focus order and for tests.
    QLineEdit* TxtBW() const { return txt_[0]; }
    QLineEdit* TxtSanreki() const { return txt_[1]; }
    QLineEdit* TxtMilk() const { return txt_[2]; }
    QLineEdit* TxtFat() const { return txt_[3]; }
    QLineEdit* txtAfter() const { return txt_[4]; }
    QComboBox* cmbDairyStage() const { return cmbDairyStage_; }
    QComboBox* cmbNinsin() const { return cmbNinsin_; }
    QComboBox* cmbFetus() const { return cmbFetus_; }
    QCheckBox* chkTMR() const { return chkTMR_; }
    // lblstates(0..6): 体重, 産, 乳量, 乳脂率, 分娩後, 妊娠期, 胎子種別;
    // lbl(0..3): kg, kg, %, 日; Label3: 乳期. Double-clicking lblstates(0..4)
    // shows the field's range in an information box.
    QLabel* lblstates(int i) const { return lblstates_.at(static_cast<std::size_t>(i)); }
    QLabel* lbl(int i) const { return lbl_.at(static_cast<std::size_t>(i)); }
    QLabel* Label3() const { return label3_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CowField;
    enum Field { kBW = 0, kSanreki, kMilk, kFat, kAfter };

    void onEnter(int field);
    void onKeyTyped(int field);
    void onLeave(int field);
    void commit(const CowState& cow);
    void showStored(int field);
    void onDocumentChanged(unsigned what);

    void onDairyStageChanged(int index);
    void onNinsinChanged(int index);
    void onFetusChanged(int index);
    void onTmrChanged(bool ticked);

    Document& doc_;
    int ownEdits_ = 0;  // edits of this strip under way: it shows them itself
    std::array<QLineEdit*, 5> txt_{};
    QComboBox* cmbDairyStage_ = nullptr;
    QComboBox* cmbNinsin_ = nullptr;
    QComboBox* cmbFetus_ = nullptr;
    QCheckBox* chkTMR_ = nullptr;
    std::array<QLabel*, 7> lblstates_{};
    std::array<QLabel*, 4> lbl_{};
    QLabel* label3_ = nullptr;
};

}  // namespace mavrel::ui
