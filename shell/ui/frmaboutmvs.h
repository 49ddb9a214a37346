// About box: the program's name and version and its licences; a click on
// the OK picture, Enter or Esc closes it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace mavrel::ui {

class FrmAboutMvs : public QDialog {
    Q_OBJECT
public:
    explicit FrmAboutMvs(QWidget* parent);

    QLabel* imgOk() const { return imgOk_; }
    QPushButton* cmdLicence() const { return licence_; }

    // The licence and the third-party notice, in a modal window.
    void showLicences();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* imgOk_ = nullptr;
    QPushButton* licence_ = nullptr;
};

}  // namespace mavrel::ui
