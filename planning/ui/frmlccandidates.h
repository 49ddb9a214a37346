// The least-cost window's "候補追加" dialog: the adviser picks feeds of the
// feed list and the side of the ration (basal slots 01-10 or production
// slots 11-20) they join. Feeds the ration already holds are marked
// "(給与中)" and skipped unless "給与中の飼料も追加する" is checked. It takes the model to list from and gives back the
// pick; it changes nothing, the caller puts the feeds in through the
// document.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "engine/model.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace mavrel::ui {

struct CandidatePick {
    RationPart part = kBasal;
    std::vector<int> feeds;   // feed numbers 1..300, in list order
    bool includeFed = false;  // add feeds the ration already holds too
};

class FrmLcCandidates : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLcCandidates)
public:
    // Lists the selectable feeds of m's feed list; m is read only here.
    FrmLcCandidates(const Model& m, QWidget* parent);

    // The pick once accepted (at least one feed).
    CandidatePick pick() const;

    QListWidget* LstFeeds() const { return list_; }
    QRadioButton* OptBasal() const { return basal_; }
    QRadioButton* OptProduction() const { return production_; }
    QPushButton* CmdOk() const { return ok_; }
    QCheckBox* ChkIncludeFed() const { return includeFed_; }

private:
    QCheckBox* includeFed_ = nullptr;
    QListWidget* list_ = nullptr;
    QRadioButton* basal_ = nullptr;
    QRadioButton* production_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Shows the dialog modally; nothing when cancelled.
std::optional<CandidatePick> PickCandidates(const Model& m, QWidget* parent);

}  // namespace mavrel::ui
