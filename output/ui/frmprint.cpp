/*
 * Builds the print dialog and runs a print command through it. The constructor lays out year,
 * month, day and owner-name boxes over a button bar, fills them with today's date and the model's
 * stored owner, and sends Enter and Escape from every child to print and cancel. Print and Preview
 * first copy the boxes into m.printHeader through takeHeader, which refuses when no printer is
 * ready. RunPrintCommand reads the outcome after the dialog is destroyed: the preview flag opens
 * FrmPreview, otherwise PrintChoice 1 sends the page to the printer.
 */
#include "output/ui/frmprint.h"

#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QValidator>

#include "output/resultreport.h"
#include "output/ui/frmpreview.h"
#include "output/ui/printerport.h"
#include "platform/namecheck.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// Makes a one-line box 300 twips high at the given twips place; a digits box accepts only ASCII
// digits, an empty text included since the pattern allows none, and aligns right.
QLineEdit* Box(QWidget* parent, int maxLength, double left, double top, double width, bool digits) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    box->setGeometry(TwipsRect(left, top, width, 300));
    box->setFont(FormFont());
    if (digits) {
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        box->setAlignment(Qt::AlignRight);
    }
    return box;
}

QLabel* Label(QWidget* parent, const char* text, double left, double top, double width, bool bold = false) {
    auto* label = new QLabel(toQString(text), parent);
    label->setGeometry(TwipsRect(left, top, width, 300));
    label->setFont(FormFont(9.75, bold));
    return label;
}

// The owner name box takes what mavrel-calc's --owner takes: one check for both.
class PrintedNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The whole text is checked on every edit, and there is no Intermediate state: a text
    // checkPrintedName rejects is Invalid, so the keystroke that would make it is refused.
    State validate(QString& input, int&) const override {
        return checkPrintedName(input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace

FrmPrint::FrmPrint(Model& m, QWidget* mainWindow) : QDialog(mainWindow), m_(m) {
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(toQString(m.ReportKind == kCompositionReport ? "成分印刷" : "結果印刷"));
    // 3165 by 1470 twips; the button bar takes the bottom 480 twips of that height.
    setFixedSize(TwipsToPixelsX(3165), TwipsToPixelsY(1470));
    setFont(FormFont());

    year_ = Box(this, 4, 240, 120, 600, true);
    Label(this, "年", 870, 150, 240);
    month_ = Box(this, 2, 1140, 120, 400, true);
    Label(this, "月", 1570, 150, 240);
    day_ = Box(this, 2, 1840, 120, 400, true);
    Label(this, "日", 2270, 150, 240);
    Label(this, "畜主氏名", 240, 540, 900, true);
    name_ = Box(this, kPrintedNameMaxLength, 1140, 510, 1800, false);
    name_->setValidator(new PrintedNameValidator(name_));
    year_->setObjectName(QStringLiteral("TxtYear"));
    month_->setObjectName(QStringLiteral("TxtMonth"));
    day_->setObjectName(QStringLiteral("TxtDay"));
    name_->setObjectName(QStringLiteral("TxtName"));

    auto* bar = new QFrame(this);
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Pinned to the bottom of the dialog: its top is 1470 - 480 = 990 twips.
    bar->setGeometry(TwipsRect(0, 1470 - 480, 3165, 480));
    print_ = new QPushButton(QStringLiteral("&Print"), bar);
    previewButton_ = new QPushButton(QStringLiteral("P&review"), bar);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), bar);
    // Buttons 960 twips wide, stepped by 1005, stand at 75, 1080 and 2085 with 45-twip gaps; the
    // last ends at 3045, inside the 3165 width.
    int left = 75;
    for (QPushButton* b : {print_, previewButton_, cancel_}) {
        b->setGeometry(TwipsRect(left, 75, 960, 330));
        // Keeps a focused button from becoming the dialog's default, so Enter is left to the event
        // filter below.
        b->setAutoDefault(false);
        left += 1005;
    }
    print_->setObjectName(QStringLiteral("CmdPrint"));
    previewButton_->setObjectName(QStringLiteral("CmdPreview"));
    cancel_->setObjectName(QStringLiteral("CmdCancel"));
    connect(print_, &QPushButton::clicked, this, &FrmPrint::onPrint);
    connect(previewButton_, &QPushButton::clicked, this, &FrmPrint::onPreview);
    connect(cancel_, &QPushButton::clicked, this, &FrmPrint::onCancel);

    // The form sees the keys first: Enter prints, Escape cancels.
    for (QWidget* w :
         {static_cast<QWidget*>(year_), static_cast<QWidget*>(month_), static_cast<QWidget*>(day_),
          static_cast<QWidget*>(name_), static_cast<QWidget*>(print_), static_cast<QWidget*>(previewButton_),
          static_cast<QWidget*>(cancel_), static_cast<QWidget*>(this)})
        w->installEventFilter(this);

    // Zero-padded to fit the boxes' lengths: 4 digits for the year, 2 for month and day, so March
    // 5 shows "03" and "05".
    const QDate today = QDate::currentDate();
    year_->setText(QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')));
    month_->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    day_->setText(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    // The owner last typed, since done() stores it on every close.
    name_->setText(toQString(m.printHeader.Owner));

    // 300 twips right of and 550 down from the main window's top-left corner; without a main
    // window Qt's default position stands.
    if (mainWindow) {
        const QPoint at = mainWindow->pos();
        move(at.x() + TwipsToPixelsX(300), at.y() + TwipsToPixelsY(550));
    }
}

// Enter, Return or Escape in any watched widget is handled here and returns true, so the line edit
// or button never sees the key; all other events go on to QDialog.
bool FrmPrint::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onPrint();
            return true;
        }
        if (key == Qt::Key_Escape) {
            onCancel();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Nothing reaches the header when the printer in use (an installed test printer, else the system
// one) is not ready; the four texts are then stored as typed.
bool FrmPrint::takeHeader() {
    if (!Printer().ready()) {
        MessageBox(this, QStringLiteral("プリンタが組み込まれていません。"));
        return false;
    }
    m_.printHeader.Year = toUtf8String(year_->text());
    m_.printHeader.Month = toUtf8String(month_->text());
    m_.printHeader.Day = toUtf8String(day_->text());
    m_.printHeader.Owner = toUtf8String(name_->text());
    return true;
}

void FrmPrint::onPrint() {
    if (!takeHeader()) return;
    // PrintChoice 1 is what makes RunPrintCommand print; Preview leaves it at 0 so the printer
    // branch is skipped.
    m_.PrintChoice = 1;
    preview_ = false;
    accept();
}

void FrmPrint::onPreview() {
    if (!takeHeader()) return;
    m_.PrintChoice = 0;
    preview_ = true;
    accept();
}

void FrmPrint::onCancel() {
    m_.PrintChoice = 0;
    preview_ = false;
    reject();
}

// Accept, reject and the close box all end here; any result but Accepted clears the choice and the
// preview flag, so the caller does nothing. The owner name is stored even then.
void FrmPrint::done(int result) {
    // The close box counts as Cancel.
    if (result != QDialog::Accepted) {
        m_.PrintChoice = 0;
        preview_ = false;
    }
    m_.printHeader.Owner = toUtf8String(name_->text());
    QDialog::done(result);
}

// ReportKind is set before the dialog, whose caption depends on it, and the preview window draws
// the report of that same kind.
void RunPrintCommand(Model& m, QWidget* mainWindow, std::int16_t reportKind) {
    m.ReportKind = reportKind;
    m.PrintChoice = 0;
    bool preview = false;
    {
        // In its own block so the dialog is gone before the preview window opens; previewChosen is
        // read before it goes.
        FrmPrint dialog(m, mainWindow);
        dialog.exec();
        preview = dialog.previewChosen();
    }
    if (preview) {
        FrmPreview window(m, mainWindow);
        window.exec();
        return;
    }
    // Reached only after Print; after Cancel or a close PrintChoice is still 0 and nothing is
    // printed.
    if (m.PrintChoice == 1) PrintReportOnPrinter(m, mainWindow);
}

// The same flow for a caller's page; ReportKind is left as it is, and the caption the constructor
// set from it is replaced by `caption` before the dialog shows.
void RunPrintCommand(Model& m, QWidget* mainWindow, const ReportPage& page, const QString& caption) {
    m.PrintChoice = 0;
    bool preview = false;
    {
        FrmPrint dialog(m, mainWindow);
        dialog.setWindowTitle(caption);
        dialog.exec();
        preview = dialog.previewChosen();
    }
    if (preview) {
        FrmPreview window(page, mainWindow);
        window.exec();
        return;
    }
    if (m.PrintChoice == 1) PrintPageOnPrinter(page, mainWindow);
}

}  // namespace mavrel::ui
