// Application-wide set-up run once by main() (and by the test main).
#pragma once

#include <QFont>
#include <QIcon>

class QApplication;

namespace mavrel::ui {

// Family name the forms ask for; substituted by a fixed-pitch Japanese font
// with full-width characters exactly two half-width cells wide.
inline constexpr const char* kFormFontFamily = "ＭＳ ゴシック";

// Application name "MAVREL", the font substitution and Qt's Japanese texts
// (message box buttons, file dialogs).
void SetUpApplication(QApplication& app);

// The program's icon (the desktop's icon, all sizes), from the program's
// resources; empty where they are not compiled in. One icon for the whole
// process: its pictures are read once, when first asked for.
QIcon ProgramIcon();

// The forms' font at the given point size.
QFont FormFont(double points = 9.75, bool bold = false);

}  // namespace mavrel::ui
