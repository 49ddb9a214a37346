// The mixer loading sheet on the main window's View menu
// (planning/ui/frmmixer.h).
#pragma once

namespace mavrel::ui {

class FrmMain;
class FrmMixer;

// Connects and enables "ミキサー積込表" (MnuMixer): it opens the window over
// the current ration, or brings the open one to the front. The window
// follows the document by itself and goes when it is closed. Installing
// again on the same main window does nothing.
void InstallMixerWindow(FrmMain& main);

// The open window, or null.
FrmMixer* MixerWindow(const FrmMain& main);

}  // namespace mavrel::ui
