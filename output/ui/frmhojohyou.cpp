/*
 * Shows the auxiliary index table in a read-only grid tool window beside the main window. The
 * constructor sets up a grid with one heading row and one heading column, then fill writes the
 * headings, row labels and cell texts from the model's aux results. fill also resizes the window
 * to the grid plus a margin. It runs again on every result change.
 */
#include "output/ui/frmhojohyou.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "engine/ui/document.h"
#include "output/auxtext.h"
#include "output/ui/toolplace.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/grid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {
constexpr double kMargin = 120;
}

FrmHojohyou::FrmHojohyou(Document& doc, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), m_(doc.model()), main_(mainWindow), grd_(new Grid(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("補助表"));
    setFont(FormFont());

    // One extra row and column for the fixed headings.
    grd_->setRows(kAuxRows + 1);
    grd_->setCols(kAuxParts + 1);
    grd_->setFixedRows(1);
    grd_->setFixedCols(1);
    grd_->setScrollBars(ScrollBars::None);
    grd_->setInputEnabled(false);
    for (int c = 1; c <= kAuxParts; ++c) grd_->setColAlignment(c, kAlignRight);
    grd_->setTwipsPos(kMargin, kMargin);
    PlaceToolWindow(*this, m_.settings.Kl, m_.settings.Kt);
    fill();
    connect(&doc, &Document::changed, this, [this](Document::Changes what) {
        if (what.testFlag(Document::Change::Results)) fill();
    });
}

void FrmHojohyou::fill() {
    // The height is five times the heading row's height plus six pixels' worth of twips, and the
    // width is 6100 twips plus five pixels; this is reset on every fill.
    grd_->setTwipsSize(6100 + 5 * TwipsPerPixelX(), 5 * grd_->RowHeight(0) + 6 * static_cast<int>(TwipsPerPixelY()));
    grd_->setColWidth(0, 700);
    for (int c = 1; c <= kAuxParts; ++c) grd_->setColWidth(c, 1800);
    for (int c = 1; c <= kAuxParts; ++c) grd_->setTextMatrix(0, c, toQString(AuxPartHeading(c)));
    for (int r = 1; r <= kAuxRows; ++r) {
        grd_->setTextMatrix(r, 0, toQString(AuxRowLabel(r)));
        for (int c = 1; c <= kAuxParts; ++c) grd_->setTextMatrix(r, c, toQString(AuxCellText(m_.aux, r, c)));
    }
    // Parks the current cell on the top-left heading corner.
    grd_->setCurrent(0, 0);
    // The window size follows the grid's own extent, so any change to the grid size above carries
    // over.
    setFixedSize(TwipsToPixelsX(grd_->Left() + grd_->Width() + kMargin),
                 TwipsToPixelsY(grd_->Top() + grd_->Height() + kMargin));
}

void FrmHojohyou::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        BringMainToFront(main_);
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmHojohyou::closeEvent(QCloseEvent* e) {
    emit closed();
    QWidget::closeEvent(e);
}

}  // namespace mavrel::ui
