// Answers the modal windows a test opens, one queued action per appearance;
// a window nobody asked for fails the test and is rejected.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

namespace mavrel::test {

class ModalDriver : public QObject {
public:
    ModalDriver() {
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, &ModalDriver::tick);
        timer_.start();
    }
    ~ModalDriver() override { EXPECT_TRUE(actions_.empty()) << actions_.size() << " modal action(s) never ran"; }

    ModalDriver& then(std::function<void(QDialog&)> act) {
        actions_.push_back(std::move(act));
        return *this;
    }
    // Modal windows acted on (or rejected) so far.
    int seen() const { return seen_; }

private:
    void tick() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A window whose action is still running (an action may open another
        // modal window) is not acted on twice.
        if (!d || !d->isVisible() || acting_.contains(d)) return;
        ++seen_;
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
    int seen_ = 0;
};

}  // namespace mavrel::test
