/*
 * Builds the about box at fixed twip positions: a sunken frame holding the program icon, name and
 * version, an OK picture, and a button that opens the licence texts. eventFilter watches the OK
 * picture, so a press and release over it closes the box, and keyPressEvent closes it on Enter or
 * Esc, all through accept. showEvent centres the box over its parent through CentredOver each time
 * it is shown.
 */
#include "shell/ui/frmaboutmvs.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/appsetup.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"
#include "shell/ui/frmend.h"

namespace mavrel::ui {

namespace {

QFont ProportionalFont(double points, bool bold) {
    // Selected by family name; it serves the name, the version and the captions.
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

FrmAboutMvs::FrmAboutMvs(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FrmAboutMvs");
    setWindowTitle(QStringLiteral("About MVS WIN32"));
    setFont(FormFont());
    // Twip sizes are converted to pixels, and the box cannot be resized.
    setFixedSize(TwipsToPixelsX(5550), TwipsToPixelsY(1905));

    auto* pic = new QFrame(this);
    pic->setObjectName("Pic0");
    pic->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pic->setGeometry(TwipsRect(120, 120, 2535, 1695));

    // The icon and the two labels are children of the frame, so their twip positions are measured
    // from its corner.
    auto* img = new QLabel(pic);
    img->setObjectName("ImgMvs");
    img->setGeometry(TwipsRect(120, 120, 480, 480));
    // The icon is drawn at the label's own size.
    img->setPixmap(ProgramIcon().pixmap(img->size()));

    auto* name = new QLabel(QStringLiteral("MAVREL"), pic);
    name->setObjectName("Lbl0");
    name->setGeometry(TwipsRect(720, 120, 1335, 255));
    name->setFont(ProportionalFont(12, true));
    name->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(QStringLiteral("Version " MAVREL_VERSION), pic);
    version->setObjectName("Lbl1");
    version->setGeometry(TwipsRect(720, 435, 1335, 255));
    version->setFont(ProportionalFont(9, true));
    version->setAlignment(Qt::AlignCenter);

    imgOk_ = new QLabel(this);
    imgOk_->setObjectName("ImgOk");
    imgOk_->setGeometry(TwipsRect(3840, 1320, 480, 480));
    imgOk_->setAlignment(Qt::AlignCenter);
    imgOk_->setPixmap(QPixmap(QStringLiteral(":/mavrel/ok32.png")));
    imgOk_->setCursor(Qt::PointingHandCursor);
    // The dialog filters the picture's mouse events, which turns it into a close button (see
    // eventFilter).
    imgOk_->installEventFilter(this);

    auto* press = new QLabel(QStringLiteral("Press Mouse"), this);
    press->setObjectName("Lbl3");
    press->setGeometry(TwipsRect(4360, 1560, 1095, 255));
    press->setFont(ProportionalFont(9, false));

    // The licences, in the free space right of the picture box.
    auto* mit = new QLabel(QStringLiteral("MIT License"), this);
    mit->setObjectName("LblLicence");
    mit->setGeometry(TwipsRect(2760, 180, 2655, 255));
    mit->setFont(ProportionalFont(9, false));
    licence_ = new QPushButton(QStringLiteral("ライセンス(&L)"), this);
    licence_->setObjectName("CmdLicence");
    licence_->setGeometry(TwipsRect(2760, 495, 1575, 375));
    // Enter and Esc keep closing the box: the button never takes the focus
    // nor the default.
    licence_->setFocusPolicy(Qt::NoFocus);
    licence_->setAutoDefault(false);
    connect(licence_, &QPushButton::clicked, this, &FrmAboutMvs::showLicences);
}

void FrmAboutMvs::showLicences() {
    QString text;
    // A resource that cannot be opened is skipped, so its text is simply left out; each text found
    // is followed by a newline.
    for (const char* name : {":/mavrel/LICENSE", ":/mavrel/THIRD-PARTY-NOTICES"}) {
        QFile f(QString::fromLatin1(name));
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll()) + QStringLiteral("\n");
    }
    // A stack dialog made modal by exec, with the about box as parent; closing it returns to the
    // about box.
    QDialog box(this);
    box.setObjectName("FrmLicence");
    box.setWindowTitle(QStringLiteral("ライセンス"));
    auto* layout = new QVBoxLayout(&box);
    auto* view = new QPlainTextEdit(text, &box);
    view->setObjectName("TxtLicence");
    view->setReadOnly(true);
    view->setFont(FormFont(9));
    view->setMinimumSize(TwipsToPixelsX(8400), TwipsToPixelsY(6000));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    box.exec();
}

void FrmAboutMvs::showEvent(QShowEvent* e) {
    // The position is set before the base handler runs, so the box appears already centred, and
    // frameGeometry includes the window frame in the size.
    move(CentredOver(parentWidget(), frameGeometry().size()));
    QDialog::showEvent(e);
}

void FrmAboutMvs::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        // Enter and Return, and also Esc, accept the box, where QDialog's own handling would
        // reject on Esc; every other key goes to QDialog.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            e->accept();
            accept();
            return;
        default:
            QDialog::keyPressEvent(e);
    }
}

bool FrmAboutMvs::eventFilter(QObject* watched, QEvent* e) {
    if (watched == imgOk_) {
        // The press only draws a box frame and is consumed, so the dialog never sees it.
        if (e->type() == QEvent::MouseButtonPress) {
            imgOk_->setFrameStyle(QFrame::Box | QFrame::Plain);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            imgOk_->setFrameStyle(QFrame::NoFrame);
            // A click: released over the picture.
            auto* me = static_cast<QMouseEvent*>(e);
            // position() is in the picture's own coordinates, so pressing on it, dragging off and
            // releasing closes nothing.
            if (imgOk_->rect().contains(me->position().toPoint())) accept();
            return true;
        }
    }
    // Events of other objects, and other events of the picture, get the usual handling.
    return QDialog::eventFilter(watched, e);
}

}  // namespace mavrel::ui
