#include "platform/ui/screenplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace mavrel::ui {

namespace {

// Squared distance from p to the nearest point of r.
long long DistanceSquared(const QPoint& p, const QRect& r) {
    const long long dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const long long dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

int Clamped(int at, int length, int areaStart, int areaLength) {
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
    return topOn && 2 * on.width() >= frame.width() && 2 * on.height() >= frame.height();
}

QPoint BesideWindow(const QSize& size, const QRect& main, const QRect& available) {
    const QPoint candidates[] = {
        {main.right() + 1, main.top()}, {main.left() - size.width(), main.top()}, {main.left(), main.bottom() + 1}};
    for (const QPoint& p : candidates)
        if (available.contains(QRect(p, size))) return p;
    // No side has room: the place, brought onto the area, that covers the
    // least of the main window.
    QPoint best;
    long long bestCover = LLONG_MAX;
    for (const QPoint& p : candidates) {
        const QPoint kept = KeptWithin(QRect(p, size), available);
        const QRect over = QRect(kept, size).intersected(main);
        const long long cover = over.isEmpty() ? 0 : 1LL * over.width() * over.height();
        if (cover < bestCover) {
            bestCover = cover;
            best = kept;
        }
    }
    return best;
}

QRect AvailableAreaFor(const QRect& frame) {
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
    if (SeenOnArea(frame, area)) return;
    window.move(KeptWithin(frame, area));
}

}  // namespace mavrel::ui
