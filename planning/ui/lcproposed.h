// The proposed ration beside the current one, before 適用: requirement,
// supply and sufficiency of DM to P, the indices a limit can apply to (NR,
// LDM/DM, ... NDF/BW) and the cost per day and per kg of DM. Both columns
// come from planning::rationFigures; the proposed one is of the amounts 適用
// writes (0.01 kg steps).
#pragma once

#include <QTableWidget>

#pragma push_macro("slots")
#undef slots
#include "planning/leastcost.h"
#pragma pop_macro("slots")

namespace mavrel::ui {

class LcProposedTable : public QTableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LcProposedTable)
public:
    enum Column { kColName, kColRequirement, kColCurrent, kColCurrentPct, kColProposed, kColProposedPct, kCols };
    explicit LcProposedTable(QWidget* parent);

    // Fills from the problem's ration and the solution's applied amounts;
    // empties the proposed columns without a solution.
    void show(const planning::Problem& p, const planning::Solution* s);
    void clearFigures();
};

}  // namespace mavrel::ui
