// The milk-yield sweep window "乳量シミュレーション" on the main window's
// View menu (planning/ui/frmmilksweep.h).
#pragma once

#include "planning/ui/frmmilksweep.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

// Connects and enables "乳量シミュレーション" (MnuMilkSweep): it opens the
// window over the main window's document and sweeps, or brings the open one
// to the front. Installing again on the same main window does nothing.
void InstallMilkSweepWindow(FrmMain& main);

// The open window, or null. Inline, for the test programs, which link the
// window; the program itself never names its class.
inline FrmMilkSweep* MilkSweepWindow(const FrmMain& main) {
    return main.findChild<FrmMilkSweep*>(QStringLiteral("FrmMilkSweep"), Qt::FindDirectChildrenOnly);
}

}  // namespace mavrel::ui
