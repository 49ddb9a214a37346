// The milk-yield sweep window "乳量シミュレーション" on the main window's
// View menu (planning/ui/frmmilksweep.h).
#pragma once

namespace mavrel::ui {

class FrmMain;
class FrmMilkSweep;

// Connects and enables "乳量シミュレーション" (MnuMilkSweep): it opens the
// window over the main window's document and sweeps, or brings the open one
// to the front. Installing again on the same main window does nothing.
void InstallMilkSweepWindow(FrmMain& main);

// The open window, or null.
FrmMilkSweep* MilkSweepWindow(const FrmMain& main);

}  // namespace mavrel::ui
