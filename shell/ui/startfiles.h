// The file the program was started with (`mavrel FILE`, the file manager's
// double click), opened once the main window is up.
#pragma once

#include <string>
#include <vector>

#include "engine/model.h"

namespace mavrel::ui {

class FrmMain;

// Opens the first of files by its kind (PlanStartOpening): a design file
// becomes the active design file and the design book shows its designs; a
// feed file becomes the active feed file, after the question about unsaved
// feed changes; a clip file is loaded into the clip window, which is shown.
// A file that cannot be opened, and any further files, are told in message
// boxes worded as the File menu's; nothing is written to them.
void OpenStartFiles(FrmMain& main, Model& m, const std::vector<std::string>& files);

}  // namespace mavrel::ui
