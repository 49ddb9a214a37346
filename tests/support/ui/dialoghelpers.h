// Helpers of the window suites: showing a window as the active one so that
// focus really moves, and typing key scripts. Modal windows are answered by
// the modal driver (modaldriver.h).
#pragma once

#include <gtest/gtest.h>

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

// One key of a key script typed on w: E Enter, X Esc, B Backspace, U D L R
// the arrow keys, any other character (digits, '.') as typed.
inline void TypeKey(QWidget* w, char key) {
    switch (key) {
        case 'E':
            QTest::keyClick(w, Qt::Key_Return);
            break;
        case 'X':
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case 'B':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case 'U':
            QTest::keyClick(w, Qt::Key_Up);
            break;
        case 'D':
            QTest::keyClick(w, Qt::Key_Down);
            break;
        case 'L':
            QTest::keyClick(w, Qt::Key_Left);
            break;
        case 'R':
            QTest::keyClick(w, Qt::Key_Right);
            break;
        default:
            QTest::keyClick(w, key);
            break;
    }
}

// A key script typed on w.
inline void TypeKeys(QWidget* w, const char* script) {
    for (const char* p = script; *p; ++p) TypeKey(w, *p);
}

// A key script typed key by key on the widget that has the focus at that
// moment (a key may move it); no focus fails the test.
inline void TypeKeysOnFocus(const char* script) {
    for (const char* p = script; *p; ++p) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no widget has the focus for '" << *p << "'";
        TypeKey(w, *p);
    }
}

}  // namespace mavrel::test
