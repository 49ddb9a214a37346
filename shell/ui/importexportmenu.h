// The File menu's feed-table import and exports: "飼料の取り込み (CSV)..."
// (MnuImportFeeds), "飼料リストを CSV に書き出し" (MnuExportFeeds), "CSV に
// 書き出し" (MnuExportCsv, the current design) and "Excel ブックに書き出し"
// (MnuExportXlsx: the design on sheet 設計, and the clip's comparison on
// sheet 比較 when the clip window holds rations).
#pragma once

#include "engine/model.h"

namespace mavrel::ui {

class FrmMain;

// Connects and enables the four entries. The design exports take the
// model as the main window shows it, titled by the design its caption
// names. Installing again on the same main window does nothing.
void InstallImportExportMenu(FrmMain& main, Model& m);

}  // namespace mavrel::ui
