// The main window's entries to the feed picker, the home-mix feed and the
// feed prices window.
#pragma once

#include "engine/model.h"

namespace mavrel::ui {

class FrmMain;

// Edit > 飼料価格: the prices window, then the result grids refreshed without
// a recalculation.
void ShowFeedPricesAndRefresh(FrmMain& main, Model& m);

// Enables and connects MnuTMR and MnuCost, and lets the ration grids open
// the feed picker.
void ConnectRationWindows(FrmMain& main, Model& m);

}  // namespace mavrel::ui
