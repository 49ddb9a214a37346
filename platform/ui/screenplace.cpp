/*
 * Helpers that place top-level windows on the screens' available areas. KeptWithin and SeenOnArea
 * work on plain rectangles. AvailableAreaFor finds the screen under a frame or the nearest one.
 * BringOnScreen and KeepOnScreen combine these to move a widget. ToolWindowPlace picks a position
 * for a new tool window beside the main window, clear of the windows already open.
 */
#include "platform/ui/screenplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <utility>

namespace mavrel::ui {

namespace {

// Squared distance from p to the nearest point of r.
long long DistanceSquared(const QPoint& p, const QRect& r) {
    // dx is zero when p lies between the rectangle's left and right edges, and dy likewise for top
    // and bottom.
    const long long dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const long long dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

int Clamped(int at, int length, int areaStart, int areaLength) {
    // When the window is longer than the area, the max wins and its start goes to the area's
    // start. In an area from 0 of length 1000, a window of length 300 at 800 moves to 700.
    return std::max(areaStart, std::min(at, areaStart + areaLength - length));
}

}  // namespace

QPoint KeptWithin(const QRect& frame, const QRect& available) {
    return {Clamped(frame.x(), frame.width(), available.x(), available.width()),
            Clamped(frame.y(), frame.height(), available.y(), available.height())};
}

bool SeenOnArea(const QRect& frame, const QRect& available) {
    const QRect on = frame.intersected(available);
    const bool topOn = frame.top() >= available.top() && frame.top() <= available.bottom();
    // The top edge must lie on the area, and at least half the width and half the height must
    // overlap it.
    return topOn && 2 * on.width() >= frame.width() && 2 * on.height() >= frame.height();
}

QPoint ToolWindowPlace(const QSize& size, const QRect& main, const QList<QRect>& open, const QRect& available) {
    // Down the columns beside main and along the row under it, each step
    // past an open window that stands there.
    QList<int> tops{main.top()}, lefts{main.left()};
    for (const QRect& o : open) {
        // Only edges below main's top or right of its left give further stops.
        if (o.bottom() + 1 > main.top()) tops << o.bottom() + 1;
        if (o.right() + 1 > main.left()) lefts << o.right() + 1;
    }
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    QList<QPoint> candidates;
    for (int top : tops) candidates << QPoint(main.right() + 1, top);
    for (int top : tops) candidates << QPoint(main.left() - size.width(), top);
    for (int left : lefts) candidates << QPoint(left, main.bottom() + 1);
    // The spots right of and under each open window come last.
    for (const QRect& o : open) candidates << QPoint(o.right() + 1, o.top()) << QPoint(o.left(), o.bottom() + 1);

    auto covered = [](const QRect& frame, const QRect& other) {
        const QRect over = frame.intersected(other);
        return over.isEmpty() ? 0LL : 1LL * over.width() * over.height();
    };
    auto coverOfOpen = [&](const QRect& frame) {
        long long sum = 0;
        for (const QRect& o : open) sum += covered(frame, o);
        return sum;
    };
    for (const QPoint& p : candidates) {
        const QRect frame(p, size);
        // Order decides: right of main first, then left of it, then under it. The first spot
        // wholly on the area and touching neither main nor any open window wins.
        if (available.contains(frame) && !frame.intersects(main) && coverOfOpen(frame) == 0) return p;
    }
    // No place is clear: on the area, over as little as can be.
    QPoint best = KeptWithin(QRect(candidates.front(), size), available);
    // The pairs compare the area covering open windows first and the area covering main second. So
    // covering main is preferred to covering open windows.
    std::pair<long long, long long> least{LLONG_MAX, LLONG_MAX};
    for (const QPoint& p : candidates) {
        const QRect frame(KeptWithin(QRect(p, size), available), size);
        const std::pair<long long, long long> cover{coverOfOpen(frame), covered(frame, main)};
        if (cover < least) {
            least = cover;
            best = frame.topLeft();
        }
    }
    return best;
}

QRect AvailableAreaFor(const QRect& frame) {
    // Otherwise the screen nearest the frame's centre is used. With no screens at all, the frame
    // itself is returned.
    if (QScreen* s = QGuiApplication::screenAt(frame.center())) return s->availableGeometry();
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = LLONG_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        const long long d = DistanceSquared(frame.center(), s->geometry());
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    return nearest ? nearest->availableGeometry() : frame;
}

void BringOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QPoint at = KeptWithin(frame, AvailableAreaFor(frame));
    if (at != frame.topLeft()) window.move(at);
}

void KeepOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect area = AvailableAreaFor(frame);
    // Unlike BringOnScreen, a window that is mostly seen stays where it is. Only one that fails
    // SeenOnArea is pulled wholly onto the area.
    if (SeenOnArea(frame, area)) return;
    window.move(KeptWithin(frame, area));
}

}  // namespace mavrel::ui
