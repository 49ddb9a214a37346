// The main window's entries of the cow settings dialog, the feed selection
// dialog and the feed display. The dialogs edit through the document, so the
// main window follows by itself when they change the cow or the ration.
#pragma once

namespace mavrel::ui {

class FrmMain;

// FrmCowMvs modally; OK gives the cow to the document.
void ShowCowSettings(FrmMain& main);

// FrmFoodSelect modally.
void ShowFeedSelection(FrmMain& main);

// Enables and connects MnuCowStates and MnuFoodSelect, and lets the ration
// grids show a feed's composition (FrmFoodShow).
void ConnectCowAndFeedDialogs(FrmMain& main);

}  // namespace mavrel::ui
