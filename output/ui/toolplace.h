// Where the tool windows of the main window stand (the auxiliary table, the
// graph, the clip, the least-cost, loading-sheet and milk-sweep windows): a
// window first opens by the one rule (ToolWindowPlace in
// platform/ui/screenplace.h), beside the main window and clear of the other
// open tool windows, and from then on where the user left it, remembered per
// window. Esc in a tool window hands the focus back to the main window.
#pragma once

class QWidget;

namespace mavrel::ui {

// Places `window`, a top-level child of the main window: with left and top
// (its remembered place, twips) at 0, 0 it has never been placed and opens
// by the rule as it is first shown; else it opens there, brought back onto
// the screen when that place is off it. From its first showing on, left and
// top follow the window wherever it moves. They must outlive the window.
void PlaceToolWindow(QWidget& window, float& left, float& top);
// Brings the main window to the front; the tool window stays.
void BringMainToFront(QWidget* mainWindow);

}  // namespace mavrel::ui
