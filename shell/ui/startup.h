// Start-up: from the settings file to the shown, filled main window.
#pragma once

#include <QString>
#include <memory>

#include "engine/model.h"

namespace mavrel::ui {

class FrmMain;

// Folder of mavrel.ini: the program's folder, or the user's configuration
// folder (created when missing) where the program's folder cannot be
// written.
QString SettingsFolder(const QString& programDir);

// Reads the settings (with the welcome question on a first run), shows the
// splash centred on the screen, loads the main window and closes the splash.
// Null when the user cancelled at the welcome: nothing was shown or written.
std::unique_ptr<FrmMain> StartUp(Model& m, const QString& programDir, const QString& settingsFolder);

}  // namespace mavrel::ui
