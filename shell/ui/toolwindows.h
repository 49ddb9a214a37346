// The tool windows of the View menu on the main window: the auxiliary index
// table, the sufficiency graph, the clip and the least-cost window (also on
// the toolbar).
#pragma once

#include "engine/model.h"

namespace mavrel::ui {

class FrmMain;
class FrmClip;
class FrmGraph;
class FrmHojohyou;
class FrmLeastCost;

// Registers the windows with their View items ("MnuHojo", "MnuGraph",
// "MnuClip", "MnuLeastCost"; the clip is only hidden, never closed). The graph and the table
// follow the main window's document by themselves. Installing again on the
// same main window does nothing.
void InstallToolWindows(FrmMain& main, Model& m);

// The loaded windows, or null.
FrmClip* ClipWindow(const FrmMain& main);
FrmGraph* GraphWindow(const FrmMain& main);
FrmHojohyou* HojohyouWindow(const FrmMain& main);
FrmLeastCost* LeastCostWindow(const FrmMain& main);

// After the settings dialog: the shown clip's check box follows ClipOption.
void ApplyClipOptionAfterSettings(const FrmMain& main);

}  // namespace mavrel::ui
