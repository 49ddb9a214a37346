// Helpers of the dialog suites: showing a dialog as the active window so that
// focus really moves. Modal windows are answered by the modal driver
// (modaldriver.h).
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace mavrel::test {

// Shows w and makes it the active window; false when the platform would not.
inline bool ShowActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

}  // namespace mavrel::test
