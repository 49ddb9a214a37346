// The mixer loading sheet on the main window's View menu
// (planning/ui/frmmixer.h).
#pragma once

#include "planning/ui/frmmixer.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

// Connects and enables "ミキサー積込表" (MnuMixer): it opens the window over
// the current ration, or brings the open one to the front. The window
// follows the document by itself and goes when it is closed. Installing
// again on the same main window does nothing.
void InstallMixerWindow(FrmMain& main);

// The open window, or null. Inline, for the test programs, which link the
// window; the program itself never names its class.
inline FrmMixer* MixerWindow(const FrmMain& main) {
    return main.findChild<FrmMixer*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace mavrel::ui
