// Helpers of the dialog suites: showing a dialog as the active window so that
// focus really moves, and acting on modal windows as they appear.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace mavrel::test {

// Shows w and makes it the active window; false when the platform would not.
inline bool ShowActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Acts on modal windows as they appear, one queued action per appearance; a
// modal window nobody expected fails the test and is rejected.
class ModalActions : public QObject {
public:
    ModalActions() {
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, &ModalActions::tick);
        timer_.start();
    }
    ~ModalActions() override { EXPECT_TRUE(actions_.empty()) << actions_.size() << " modal action(s) never ran"; }

    ModalActions& then(std::function<void(QDialog&)> act) {
        actions_.push_back(std::move(act));
        return *this;
    }

private:
    void tick() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A window whose action is still running (an action may open another
        // modal window) is not acted on twice.
        if (!d || !d->isVisible() || acting_.contains(d)) return;
        acting_.push_back(d);
        if (actions_.empty()) {
            ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
            d->reject();
        } else {
            auto act = std::move(actions_.front());
            actions_.pop_front();
            act(*d);
        }
        acting_.removeAll(d);
    }

    QTimer timer_;
    std::deque<std::function<void(QDialog&)>> actions_;
    QList<QDialog*> acting_;
};

}  // namespace mavrel::test
