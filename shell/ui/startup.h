// Start-up: from the settings file to the shown, filled main window.
#pragma once

#include <QString>
#include <memory>

#include "engine/model.h"
#include "shell/lifecycle.h"

namespace mavrel::ui {

class FrmMain;

// The folders of this run for a program in programDir, from the desktop's
// standard places: the configuration folder (MAVREL/ under
// XDG_CONFIG_HOME, created when it is chosen), the documents folder and
// the shared data folders. The choice itself is ResolveStartFolders.
StartFolders LocateStartFolders(const QString& programDir);

// Reads the settings (with the welcome question on a first run), shows the
// splash centred on the screen, loads the main window and closes the splash.
// Null when the user cancelled at the welcome: nothing was shown or written.
// The settings file lives in folders.settingsFolder, a first run's data files
// in folders.dataFolder, and help is looked up in folders.helpFolders.
std::unique_ptr<FrmMain> StartUp(Model& m, const QString& programDir, const StartFolders& folders);
// The same with the help beside the program and a first run's data files
// in the current folder.
std::unique_ptr<FrmMain> StartUp(Model& m, const QString& programDir, const QString& settingsFolder);

}  // namespace mavrel::ui
