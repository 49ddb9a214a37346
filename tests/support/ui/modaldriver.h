// Answers the modal windows a test opens, one queued action per appearance;
// a window nobody asked for fails the test and is rejected.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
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
    int seen() const { return seen_; }

private:
    void tick() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        ++seen_;
        if (actions_.empty()) {
            ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
            d->reject();
            return;
        }
        auto act = std::move(actions_.front());
        actions_.pop_front();
        act(*d);
    }

    QTimer timer_;
    std::deque<std::function<void(QDialog&)>> actions_;
    int seen_ = 0;
};

}  // namespace mavrel::test
