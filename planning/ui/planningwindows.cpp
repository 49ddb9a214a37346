/*
 * Fills the single table of planning-window makers for this build. It is a function-local static
 * built on first call, and its stamp records this build's version and the table's size; the sweep
 * runner does nothing unless handed an FrmMilkSweep.
 */
#include "planning/ui/planningwindows.h"

#include "planning/ui/frmleastcost.h"
#include "planning/ui/frmmilksweep.h"
#include "planning/ui/frmmixer.h"

namespace mavrel::ui {

namespace {

QWidget* MakeLeastCost(Document& doc, QWidget& main) { return new FrmLeastCost(doc, &main); }
QWidget* MakeMixer(Document& doc, QWidget& main) { return new FrmMixer(doc, &main); }
QWidget* MakeMilkSweep(Document& doc, QWidget& main) { return new FrmMilkSweep(doc, &main); }
void RunMilkSweep(QWidget& sweep) {
    if (auto* w = qobject_cast<FrmMilkSweep*>(&sweep)) w->run();
}

}  // namespace

const PlanningWindowsTable& PlanningWindowsOfThisBuild() {
    static const PlanningWindowsTable table{
        {MAVREL_VERSION, sizeof(PlanningWindowsTable)}, MakeLeastCost, MakeMixer, MakeMilkSweep, RunMilkSweep};
    return table;
}

}  // namespace mavrel::ui
