// The tool windows of the View menu on the main window: the auxiliary index
// table, the sufficiency graph, the clip and the least-cost window (also on
// the toolbar). The planning windows come from PlanningWindows().
#pragma once

#include "engine/model.h"
#include "planning/ui/frmleastcost.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

class FrmClip;
class FrmGraph;
class FrmHojohyou;
struct PlanningWindowsTable;

// Registers the windows with their View items ("MnuHojo", "MnuGraph",
// "MnuClip", "MnuLeastCost"; the clip is only hidden, never closed). The graph and the table
// follow the main window's document by themselves. Installing again on the
// same main window does nothing.
void InstallToolWindows(FrmMain& main, Model& m);

// The loaded windows, or null.
FrmClip* ClipWindow(const FrmMain& main);
FrmGraph* GraphWindow(const FrmMain& main);
FrmHojohyou* HojohyouWindow(const FrmMain& main);
// Inline, for the test programs, which link the window; the program itself
// never names its class, which lives in the planning module.
inline FrmLeastCost* LeastCostWindow(const FrmMain& main) {
    return qobject_cast<FrmLeastCost*>(main.toolWindow("MnuLeastCost"));
}

// The planning windows (planning/ui/planningwindows.h) the main window opens:
// those linked in once UseLinkedPlanningWindows has named them (the test
// programs), else those of the planning module, loaded the first time one
// opens. Null after telling the user, over `parent`, why the module could not
// be loaded.
void UseLinkedPlanningWindows(const PlanningWindowsTable& table);
const PlanningWindowsTable* PlanningWindows(QWidget* parent);

// After the settings dialog: the shown clip's check box follows ClipOption.
void ApplyClipOptionAfterSettings(const FrmMain& main);

}  // namespace mavrel::ui
