/*
 * Builds the exit confirmation dialog and the shared CentredOver helper. The constructor lays out
 * the question, two radio choices and OK and Cancel at twip positions, and the ExitQuestion picks
 * the variant. The feed-list question comes with saving preselected; the unsaved-design warning
 * hides both choices. onOk passes the choice to ConfirmExit and closes only when that succeeds,
 * while Cancel rejects.
 */
#include "shell/ui/frmend.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

QPoint CentredOver(const QWidget* parent, QSize size) {
    // Without a parent the origin is returned. Halves are integer divisions: a frame at left 100,
    // 800 wide, with a window 300 wide gives x = 100 + 250 = 350, and a window wider than the
    // frame starts left of it.
    if (!parent) return {};
    const QRect f = parent->frameGeometry();
    return {f.left() + (f.width() - size.width()) / 2, f.top() + (f.height() - size.height()) / 2};
}

FrmEnd::FrmEnd(Model& m, FeedListKeeper& feeds, ExitQuestion question, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_(m),
      feeds_(feeds) {
    setObjectName("frmEnd");
    setWindowTitle(QStringLiteral("Mvl Plus の終了"));
    setFont(FormFont());
    setFixedSize(TwipsToPixelsX(3930), TwipsToPixelsY(2145));

    auto* img = new QLabel(this);
    img->setObjectName("imgCow");
    img->setGeometry(TwipsRect(120, 120, 480, 480));
    img->setPixmap(QPixmap(QStringLiteral(":/mavrel/cow64.png"))
                       .scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    lblEnd_ = new QLabel(QStringLiteral("次の方法で終了してもよろしいですか？"), this);
    lblEnd_->setObjectName("lblEnd");
    lblEnd_->setGeometry(TwipsRect(720, 240, 3135, 495));
    lblEnd_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblEnd_->setWordWrap(true);

    // Index 1 is the save-then-quit choice and index 0 quits without saving, matching optEnd.
    opt_[1] = new QRadioButton(QStringLiteral("飼料成分ファイルを更新後、終了する。(&S)"), this);
    opt_[1]->setObjectName("optEnd1");
    // Below the question's second line where it wraps.
    opt_[1]->setGeometry(TwipsRect(840, 660, 3015, 495));

    // The label stays empty in the feed-list variant and gets text only in the design variant.
    lblHidden_ = new QLabel(this);
    lblHidden_->setObjectName("lblHidden");
    lblHidden_->setGeometry(TwipsRect(720, 840, 3015, 615));
    lblHidden_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHidden_->setWordWrap(true);

    opt_[0] = new QRadioButton(QStringLiteral("更新せずに終了する。(&Q)"), this);
    opt_[0]->setObjectName("optEnd0");
    opt_[0]->setGeometry(TwipsRect(840, 1260, 2535, 255));

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName("cmdOk");
    ok_->setGeometry(TwipsRect(960, 1740, 975, 300));
    // OK is the default button, so Enter confirms; Cancel never takes the default.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setGeometry(TwipsRect(2400, 1740, 975, 300));
    cancel_->setAutoDefault(false);

    connect(ok_, &QPushButton::clicked, this, &FrmEnd::onOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    if (question == ExitQuestion::FeedList) {
        opt_[1]->setChecked(true);
    } else {
        lblEnd_->setText(QStringLiteral("設計内容を保存していません。"));
        lblHidden_->setText(QStringLiteral("このまま終了してもよろしいですか？"));
        opt_[0]->setChecked(true);
        // Both choices are hidden and quitting is checked, so this variant never saves.
        opt_[0]->hide();
        opt_[1]->hide();
    }
}

void FrmEnd::showEvent(QShowEvent* e) {
    move(CentredOver(parentWidget(), frameGeometry().size()));
    QDialog::showEvent(e);
}

void FrmEnd::onOk() {
    // isVisibleTo(this) tests the button's own hidden state relative to the dialog, so it holds
    // before the dialog is shown, and in the design variant save is always false.
    const bool save = opt_[1]->isVisibleTo(this) && opt_[1]->isChecked();
    const Status r = ConfirmExit(m_, feeds_, save);
    if (!r) {
        // Not saved: stay here so the user can quit without saving or cancel.
        MessageBox(this, toQString(r.message()), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        return;
    }
    accept();
}

}  // namespace mavrel::ui
