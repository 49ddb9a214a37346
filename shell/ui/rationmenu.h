// The main window's entries to the feed picker, the home-mix feed and the
// feed prices window.
#pragma once

namespace mavrel::ui {

class FrmMain;

// Enables and connects MnuTMR and MnuCost, and lets the ration grids open
// the feed picker.
void ConnectRationWindows(FrmMain& main);

}  // namespace mavrel::ui
