/*
 * Draws the sufficiency graph into an off-screen image and shows it in a tool window beside the
 * main window. DrawSufficiencyGraph paints the background, the reference lines and the bars from
 * the model's balance into whatever image it is given. GraphPicture keeps that image at its own
 * size and copies it to the screen on paint. FrmGraph places the picture and bar labels in twips
 * and calls draw whenever the document reports new results or the window is activated.
 */
#include "output/ui/frmgraph.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "engine/ui/document.h"
#include "output/graphmodel.h"
#include "output/ui/toolplace.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// Picture rectangle in twips; the eight labels below it split kPicWidth evenly.
constexpr double kPicLeft = 120, kPicTop = 120, kPicWidth = 3615, kPicHeight = 1665;
constexpr const char* kBarLabels[] = {"D M", "C P", "DCP", "TDN", "D E", "M E", "Ca", "P"};

// Unpacks a 0xRRGGBB value, e.g. 0x336699 gives red 0x33, green 0x66 and blue 0x99.
QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void DrawSufficiencyGraph(QImage& image, const NutrientBalance& balance) {
    const int w = image.width(), h = image.height();
    // An image with no area, such as one taken before the widget has a size, is left untouched.
    if (w <= 0 || h <= 0) return;
    image.fill(Rgb(kGraphBackground));
    QPainter p(&image);
    for (const GraphLine& line : kGraphLines) {
        const int y = GraphPixelY(line.y, h);
        // Each reference line is one pixel high across the full width.
        p.fillRect(QRect(0, y, w, 1), Rgb(line.rgb));
    }
    for (const GraphBar& bar : SufficiencyBars(balance)) {
        const int left = GraphPixelX(bar.left, w);
        const int right = GraphPixelX(bar.right, w);
        const int top = GraphPixelY(bar.top, h);
        // QPoint corners are inclusive, so right - 1 and h - 1 keep the bar within [left, right)
        // and reaching the bottom row.
        p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, h - 1)), Rgb(kGraphBarColour));
    }
}

GraphPicture::GraphPicture(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QImage& GraphPicture::image() {
    // The image is reallocated only on a size change and holds plain background until the next
    // draw.
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(Rgb(kGraphBackground));
    }
    return image_;
}

void GraphPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // WA_OpaquePaintEvent means nothing is erased first; image() always matches size(), so this
    // covers the whole widget.
    p.drawImage(0, 0, image());
}

FrmGraph::FrmGraph(Document& doc, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), m_(doc.model()), main_(mainWindow), pic_(new GraphPicture(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("充足率グラフ"));
    setFont(FormFont());

    pic_->setGeometry(TwipsRect(kPicLeft, kPicTop, kPicWidth, kPicHeight));
    // 3615 / 8 gives 451.875 twips per label.
    const double slot = kPicWidth / 8;
    const double labelTop = kPicTop + kPicHeight + 30;
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(toQString(kBarLabels[i]), this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setGeometry(TwipsRect(kPicLeft + slot * i, labelTop, slot, 240));
    }
    const QRect pic = pic_->geometry();
    // The width repeats the left margin on the right; the height adds the 240-twip label row and
    // 120 twips below it.
    setFixedSize(pic.right() + 1 + TwipsToPixelsX(kPicLeft), TwipsToPixelsY(labelTop + 240 + 120));
    PlaceToolWindow(*this, m_.settings.Gl, m_.settings.Gt);
    connect(&doc, &Document::changed, this, [this](Document::Changes what) {
        // Only result changes redraw; other document changes leave the picture as it is.
        if (what.testFlag(Document::Change::Results)) draw();
    });
}

void FrmGraph::draw() {
    DrawSufficiencyGraph(pic_->image(), m_.balance);
    pic_->update();
}

bool FrmGraph::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) draw();
    return QWidget::event(e);
}

void FrmGraph::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        BringMainToFront(main_);
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmGraph::closeEvent(QCloseEvent* e) {
    // Emitted before the base handler, while the window still has its position for listeners to
    // store.
    emit closed();
    QWidget::closeEvent(e);
}

}  // namespace mavrel::ui
