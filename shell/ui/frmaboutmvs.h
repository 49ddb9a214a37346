// About box: the program's name and version; a click on the OK picture,
// Enter or Esc closes it.
#pragma once

#include <QDialog>

class QLabel;

namespace mavrel::ui {

class FrmAboutMvs : public QDialog {
    Q_OBJECT
public:
    explicit FrmAboutMvs(QWidget* parent);

    QLabel* imgOk() const { return imgOk_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* imgOk_ = nullptr;
};

}  // namespace mavrel::ui
