// Exit dialog: asked by the quit sequence when the feed list or the design
// is not saved.
#pragma once

#include <QDialog>

#include "engine/model.h"
#include "shell/lifecycle.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace mavrel::ui {

class FrmEnd : public QDialog {
    Q_OBJECT
public:
    // Centred over parent. question tells which variant to show.
    FrmEnd(Model& m, FeedListKeeper& feeds, ExitQuestion question, QWidget* parent);

    // optEnd(0) quit without saving, optEnd(1) save the feed list then quit.
    QRadioButton* optEnd(int i) const { return opt_[i]; }
    QLabel* lblEnd() const { return lblEnd_; }
    QLabel* lblHidden() const { return lblHidden_; }
    QPushButton* cmdOk() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void onOk();

    Model& m_;
    FeedListKeeper& feeds_;
    QLabel* lblEnd_ = nullptr;
    QLabel* lblHidden_ = nullptr;
    QRadioButton* opt_[2] = {nullptr, nullptr};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Centres a window of the given size over the parent's frame.
QPoint CentredOver(const QWidget* parent, QSize size);

}  // namespace mavrel::ui
