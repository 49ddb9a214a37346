// The two entries of the main window's menu "印 刷(&P)".
#pragma once

#include "engine/model.h"

namespace mavrel::ui {

class FrmMain;

// Connects and enables "計算結果" (MnuPrintResult, the result report) and
// "給与飼料成分" (MnuPrintSeibun, the composition report): each opens the
// print dialog and prints or previews as chosen there.
void InstallPrintMenu(FrmMain& main, Model& m);

}  // namespace mavrel::ui
