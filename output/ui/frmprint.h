// The print dialog: date and owner name for the page head, then print at
// once or preview.
#pragma once

#include <QDialog>

#include "engine/model.h"
#include "output/ui/reportpage.h"

class QLineEdit;
class QPushButton;

namespace mavrel::ui {

class FrmPrint : public QDialog {
    Q_OBJECT
public:
    // Caption and boxes from m.ReportKind, today's date and the owner name of
    // m.printHeader; placed at the main window's top + 550, left + 300 twips.
    FrmPrint(Model& m, QWidget* mainWindow);

    // "P&review" closed the dialog: the caller shows the preview.
    bool previewChosen() const { return preview_; }

    QLineEdit* txtYear() const { return year_; }
    QLineEdit* txtMonth() const { return month_; }
    QLineEdit* txtDay() const { return day_; }
    QLineEdit* txtName() const { return name_; }
    QPushButton* cmdPrint() const { return print_; }
    QPushButton* cmdPreview() const { return previewButton_; }
    QPushButton* cmdCancel() const { return cancel_; }

    void onPrint();
    void onPreview();
    void onCancel();

    // Every close keeps the owner name typed.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool takeHeader();

    Model& m_;
    QLineEdit* year_ = nullptr;
    QLineEdit* month_ = nullptr;
    QLineEdit* day_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool preview_ = false;
};

// A menu entry: sets ReportKind, shows the dialog, then prints or previews
// as chosen there.
void RunPrintCommand(Model& m, QWidget* mainWindow, std::int16_t reportKind);
// The same for another page: the dialog, captioned `caption`, takes the date
// and owner into m.printHeader, which the page prints in its head.
void RunPrintCommand(Model& m, QWidget* mainWindow, const ReportPage& page, const QString& caption);

}  // namespace mavrel::ui
