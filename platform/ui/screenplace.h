// Windows stay where the user can see them: a place stored on a larger or a
// second monitor, or beside a window near the screen's edge, is brought back
// onto the available area (the screen without its panels).
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace mavrel::ui {

// The top left corner nearest frame's own at which the frame stands wholly
// within `available`; a frame larger than the area keeps its top left corner
// on it.
QPoint KeptWithin(const QRect& frame, const QRect& available);

// Whether a window there can be seen and moved: its top edge (the title bar)
// on the area, and at least half its width and half its height on it.
bool SeenOnArea(const QRect& frame, const QRect& available);

// Where a frame of `size` stands beside `main`: to its right, else to its
// left, else below it, whichever fits `available` first (top edges aligned);
// when none fits, the one brought onto `available` that covers least of main.
QPoint BesideWindow(const QSize& size, const QRect& main, const QRect& available);

// The available area of the screen under the frame's centre, else of the
// screen nearest it.
QRect AvailableAreaFor(const QRect& frame);

// Moves the top-level window wholly onto the available area of its screen.
void BringOnScreen(QWidget& window);

// Moves the top-level window wholly onto the available area of its screen
// when it cannot be seen there (SeenOnArea); a window partly over the edge
// stays where the user put it.
void KeepOnScreen(QWidget& window);

}  // namespace mavrel::ui
