// What the three tool windows beside the main window share: they reopen at
// the top and left stored in the settings (twips) and hand the focus back to
// the main window on Esc.
#pragma once

class QWidget;

namespace mavrel::ui {

// Moves a top-level window so that its frame stands at left, top (twips),
// brought back onto the screen when that place is off it. A window never
// placed (0, 0) opens beside its main window instead.
void PlaceAtTwips(QWidget& window, float left, float top);
// The frame's left and top in twips.
void StoreTwipsPlace(const QWidget& window, float& left, float& top);
// Brings the main window to the front; the tool window stays.
void BringMainToFront(QWidget* mainWindow);

}  // namespace mavrel::ui
