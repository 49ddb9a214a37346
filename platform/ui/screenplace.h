// Windows stay where the user can see them: a place stored on a larger or a
// second monitor, or beside a window near the screen's edge, is brought back
// onto the available area (the screen without its panels).
#pragma once

#include <QList>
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

// The one rule for where a tool window of `size` first opens: beside `main`
// and clear of `open` (the frames of the tool windows open already), wholly
// on `available`. Tried in turn: right of main from its top down (below
// each open window there), left of it likewise, below it from its left
// rightwards, then right of or below an open window. When no place is
// clear, the one brought onto `available` that covers least of the open
// windows, then least of main.
QPoint ToolWindowPlace(const QSize& size, const QRect& main, const QList<QRect>& open, const QRect& available);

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
