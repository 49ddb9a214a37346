// Dialogs open at a fixed offset (twips, down and right) from the main
// window's top left corner.
#pragma once

class QWidget;

namespace mavrel::ui {

// Moves the top-level window `dialog` so that its frame stands `down` twips
// below and `right` twips right of the main window's frame. The main window
// is the outermost window above `opener` (a dialog opened from another
// dialog still goes by the main window). No opener: left where it is.
void PlaceFromMainWindow(QWidget& dialog, const QWidget* opener, double down, double right);

// The outermost window above w (w's own window when it has no parent).
const QWidget* MainWindowOf(const QWidget* w);

}  // namespace mavrel::ui
