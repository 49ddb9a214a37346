// The main window's entries to the feed picker, the home-mix feed and the
// feed prices window.
#pragma once

#include "engine/model.h"

class QWidget;

namespace mavrel::ui {

class FrmMain;

// File > 自家配合として登録: the current ration as one mixed feed goes into
// the feed editor under the first free feed number, where the user names it
// and stores it (or cancels). A full feed list only gets a message.
void CreateHomeMixFeed(Model& m, QWidget* mainWindow);

// Edit > 飼料価格: the prices window, then the result grids refreshed without
// a recalculation.
void ShowFeedPricesAndRefresh(FrmMain& main, Model& m);

// Enables and connects MnuTMR and MnuCost, and lets the ration grids open
// the feed picker.
void ConnectRationWindows(FrmMain& main, Model& m);

}  // namespace mavrel::ui
