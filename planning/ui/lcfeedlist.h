// "費用を下げる飼料": the feeds of the feed list that are not in the ration
// and would lower the cost at their price, by planning::feedListEntryPrices
// for the side chosen (粗飼料側 / 濃厚飼料側: the side counts towards LDM/DM).
// The chosen ones are handed back as a candidate pick; the window adds them
// as one undo step.
#pragma once

#include <QWidget>
#include <optional>

#pragma push_macro("slots")
#undef slots
#include "planning/leastcost.h"
#pragma pop_macro("slots")
#include "planning/ui/frmlccandidates.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace mavrel::ui {

class LcFeedList : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LcFeedList)
public:
    explicit LcFeedList(QWidget* parent);

    // Lists the paying feeds of `feeds` for the solution; none without one.
    void show(const planning::Problem* p, const planning::Solution* s, const FeedTable& feeds);
    RationPart side() const;

    QListWidget* LstPaying() const { return list_; }
    QRadioButton* OptBasal() const { return basal_; }
    QRadioButton* OptProduction() const { return production_; }
    QPushButton* CmdAddPaying() const { return add_; }

signals:
    // 候補に追加 with the chosen feeds and the side.
    void addRequested(const CandidatePick& pick);
    // The side changed: the list needs the entry prices of that side.
    void sideChanged();

private:
    QListWidget* list_ = nullptr;
    QLabel* note_ = nullptr;
    QRadioButton* basal_ = nullptr;
    QRadioButton* production_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace mavrel::ui
