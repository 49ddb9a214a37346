// The point at which a start is measured: a window shown and painted for the
// first time. With MAVREL_EXIT_WHEN_SHOWN set in the environment the program
// writes "shown NS CPU" on standard output once its main window has been
// painted, and ends at once, saving nothing: NS is CLOCK_MONOTONIC in
// nanoseconds (the clock of every process on the machine), CPU the processor
// time the process has used so far in microseconds (user and system), which
// other work on a busy machine does not stretch. scripts/bench-startup runs
// the program and a bare Qt window program this way side by side.
//
// Header only and free of moc, so that the bare program measures with the
// very same code without linking MAVREL.
#pragma once

#include <sys/resource.h>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace mavrel::ui {

inline bool ShownProbeRequested() { return qEnvironmentVariableIsSet("MAVREL_EXIT_WHEN_SHOWN"); }

namespace detail {

inline void ReportShownAndExit() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto us = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec; };
    std::printf("shown %lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                us(use.ru_utime) + us(use.ru_stime));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Qt paints a widget window while it delivers its first expose event; a
// zero timer set then runs once that paint is done.
class ShownProbe : public QObject {
public:
    explicit ShownProbe(QWindow* window) : QObject(window) { window->installEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ShownProbe)

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!fired_ && e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            fired_ = true;
            QTimer::singleShot(0, &ReportShownAndExit);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool fired_ = false;
};

}  // namespace detail

// Arms the probe on `window`, a top-level widget shown already or about to
// be shown from the event loop.
inline void ArmShownProbe(QWidget& window) {
    window.winId();  // makes the native window, whose expose event tells
    if (QWindow* w = window.windowHandle(); w && w->isExposed())
        QTimer::singleShot(0, &detail::ReportShownAndExit);
    else if (w)
        new detail::ShownProbe(w);
}

}  // namespace mavrel::ui
