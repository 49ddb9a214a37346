/*
 * Print preview dialog for one report page. The page is drawn at the current zoom into one white
 * image per printed page, and these are stacked with dark gaps into a single picture inside a dark
 * frame that two scroll bars shift. layOut sizes everything in twips from the window size and the
 * page count. redraw repaints the pages and calls layOut again when the count changes. The
 * dialog's place and size are kept in a file-level variable from one opening to the next.
 */
#include "output/ui/frmpreview.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <cmath>
#include <utility>

#include "output/resultreport.h"
#include "output/ui/printerport.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// done writes this and the constructor reads it, so each new preview opens where the last one
// closed.
PreviewPlace g_place;

constexpr double kStripHeight = 400;  // twips
constexpr double kBorder = 100;       // dark border left of and above the picture
// Extra twips that can be scrolled past the picture's far edge.
constexpr double kOverscroll = 250;
constexpr double kPageGap = 100;  // dark gap between two pages

double Whole(double v) { return std::round(v); }

// Below 0.7, e.g. at 0.6, goes to 0.75; otherwise goes to 1.0.
double NextZoomUp(double z) { return z < 0.7 ? 0.75 : 1.0; }
// Above 0.9, e.g. at 1.0, goes to 0.75; otherwise goes to 0.6.
double NextZoomDown(double z) { return z > 0.9 ? 0.75 : 0.6; }

}  // namespace

PreviewPlace RememberedPreviewPlace() { return g_place; }
void SetRememberedPreviewPlace(const PreviewPlace& place) { g_place = place; }

// The white page; a click steps the zoom.
class PreviewPicture : public QWidget {
public:
    PreviewPicture(FrmPreview* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        setObjectName(QStringLiteral("PicPreview"));
        setFocusPolicy(Qt::StrongFocus);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!image.isNull()) p.drawImage(0, 0, image);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only the left button steps the zoom.
        if (e->button() == Qt::LeftButton) owner_->stepZoom();
    }

private:
    FrmPreview* owner_;
};

// Delegates with the page built from the model.
FrmPreview::FrmPreview(Model& m, QWidget* mainWindow) : FrmPreview(ModelReportPage(m), mainWindow) {}

FrmPreview::FrmPreview(ReportPage page, QWidget* mainWindow) : QDialog(mainWindow), page_(std::move(page)) {
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(FormFont());

    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("Toolbar"));
    const struct {
        QPushButton** button;
        const char* caption;
    } buttons[] = {
        {&setup_, "印刷設定"}, {&print_, "印刷"}, {&close_, "閉じる"}, {&zoomIn_, "拡大"}, {&zoomOut_, "縮小"}};
    // Buttons 900 twips wide start at 60, 990, 1920, 2850 and 3780; the zoom label then starts at
    // 4770.
    int left = 60;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(toQString(b.caption), strip_);
        (*b.button)->setGeometry(TwipsRect(left, 30, 900, 340));
        (*b.button)->setAutoDefault(false);
        (*b.button)->setFocusPolicy(Qt::TabFocus);
        left += 930;
    }
    zoomLabel_ = new QLabel(QStringLiteral("100%"), strip_);
    zoomLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    zoomLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomLabel_->setGeometry(TwipsRect(left + 60, 45, 800, 310));
    connect(setup_, &QPushButton::clicked, this, &FrmPreview::printerSetup);
    connect(print_, &QPushButton::clicked, this, &FrmPreview::printReport);
    connect(close_, &QPushButton::clicked, this, &FrmPreview::reject);
    connect(zoomIn_, &QPushButton::clicked, this, &FrmPreview::zoomIn);
    connect(zoomOut_, &QPushButton::clicked, this, &FrmPreview::zoomOut);

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("FramePreview"));
    frame_->setAutoFillBackground(true);
    QPalette dark = frame_->palette();
    dark.setColor(QPalette::Window, QColor(64, 64, 64));
    frame_->setPalette(dark);
    picture_ = new PreviewPicture(this, frame_);

    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->setRange(0, 100);
        bar->setSingleStep(5);
        bar->setPageStep(20);
        connect(bar, &QScrollBar::valueChanged, this, &FrmPreview::placePicture);
    }

    // Place and size: remembered, else the main window's.
    const PreviewPlace& p = g_place;
    // Without a main window the dialog opens at the origin at 800 by 600 pixels.
    const QPoint mainAt = mainWindow ? mainWindow->pos() : QPoint(0, 0);
    const QSize mainSize = mainWindow ? mainWindow->size() : QSize(800, 600);
    // A stored value of zero or less means no remembered place; width and height must also exceed
    // 2000 and 1000 twips, or the main window's size is used.
    const int top = p.top > 0 ? TwipsToPixelsY(p.top) : mainAt.y();
    const int leftAt = p.left > 0 ? TwipsToPixelsX(p.left) : mainAt.x();
    const int width = p.width > 2000 ? TwipsToPixelsX(p.width) : mainSize.width();
    const int height = p.height > 1000 ? TwipsToPixelsY(p.height) : mainSize.height();
    move(leftAt, top);
    resize(width, height);

    // resizeEvent does nothing until loaded_ is set here, after every widget exists.
    zoom_ = 0.6;
    loaded_ = true;
    layOut();
    redraw();
}

FrmPreview::~FrmPreview() = default;

QWidget* FrmPreview::picture() const { return picture_; }
const QImage& FrmPreview::image() const { return picture_->image; }

void FrmPreview::done(int result) {
    // Accept, reject and the close button all pass through done, so the place in twips is recorded
    // on every close.
    g_place = {PixelsToTwipsY(pos().y()), PixelsToTwipsX(pos().x()), PixelsToTwipsX(width()), PixelsToTwipsY(height())};
    QDialog::done(result);
}

void FrmPreview::zoomIn() {
    zoom_ = NextZoomUp(zoom_);
    layOut();
    redraw();
}

void FrmPreview::zoomOut() {
    zoom_ = NextZoomDown(zoom_);
    layOut();
    redraw();
}

void FrmPreview::stepZoom() {
    // Clicks cycle 0.6, 0.75, 1.0, then back to 0.6.
    zoom_ = zoom_ > 0.9 ? 0.6 : NextZoomUp(zoom_);
    layOut();
    redraw();
}

void FrmPreview::printerSetup() {
    // The page size may change in setup, so the page is laid out and drawn again.
    Printer().setup(this);
    layOut();
    redraw();
}

void FrmPreview::printReport() { PrintPageOnPrinter(page_, this); }

void FrmPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (!loaded_) return;
    layOut();
    picture_->setFocus();
}

void FrmPreview::layOut() {
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    // All layout math is in whole twips; s is the scroll bar thickness, used for both bars.
    const double s = Whole(VerticalScrollBarWidth() * tx);
    const double W = Whole(width() * tx);
    const double H = Whole(height() * ty);
    strip_->setGeometry(TwipsRect(0, 0, W, kStripHeight));
    const double T = kStripHeight;

    const QSize pagePx = pagePixels();
    // n pages plus n - 1 gaps, e.g. two 1000-pixel pages with a 7-pixel gap give 2007 pixels.
    const QSize picturePx(pagePx.width(), pageCount_ * pagePx.height() + (pageCount_ - 1) * pageGapPixels());
    picture_->resize(picturePx);
    const double pw = Whole(picturePx.width() * tx);
    const double ph = Whole(picturePx.height() * ty);

    // Each bar appears only when the picture plus the border overflows that direction; neither
    // test allows for the other bar's thickness.
    const double v = ph > H - T - kBorder ? s : 0;
    const double h = pw > W - kBorder ? s : 0;
    vbar_->setVisible(v > 0);
    hbar_->setVisible(h > 0);

    // A size that would come out negative in a very small window is skipped.
    const double fw = W - v;
    const double fh = H - T - h;
    if (fw >= 0 && fh >= 0) frame_->setGeometry(TwipsRect(0, T, fw, fh));
    // Read back from the frame, so the bars match it even when its setGeometry was skipped.
    const double FW = Whole(frame_->width() * tx);
    const double FH = Whole(frame_->height() * ty);

    // Blocked so the range and value changes do not each move the picture; placePicture runs once
    // below.
    const QSignalBlocker blockV(vbar_);
    const QSignalBlocker blockH(hbar_);
    if (v > 0) {
        vbar_->setGeometry(TwipsRect(W - v, T, v, FH));
        // Range in twips is the picture extent less the visible frame plus the overscroll, never
        // below 0; one step is 5 % of it and a page is one frame.
        const int max = static_cast<int>(Whole(ph - FH + kOverscroll));
        vbar_->setRange(0, max < 0 ? 0 : max);
        vbar_->setSingleStep(static_cast<int>(Whole(max * 0.05)));
        vbar_->setPageStep(static_cast<int>(FH));
        // Every layout scrolls back to the top-left.
        vbar_->setValue(0);
    } else {
        vbar_->setValue(0);
    }
    if (h > 0) {
        hbar_->setGeometry(TwipsRect(0, H - h, FW, h));
        const int max = static_cast<int>(Whole(pw - FW + kOverscroll));
        hbar_->setRange(0, max < 0 ? 0 : max);
        hbar_->setSingleStep(static_cast<int>(Whole(max * 0.05)));
        hbar_->setPageStep(static_cast<int>(FW));
        hbar_->setValue(0);
    } else {
        hbar_->setValue(0);
    }
    placePicture();

    // The slack around 0.6 and 1.0 makes the end zooms disable their button despite float
    // rounding.
    zoomOut_->setEnabled(zoom_ > 0.61);
    zoomIn_->setEnabled(zoom_ < 0.99);
    // E.g. a zoom of 0.75 shows "75%".
    zoomLabel_->setText(toQString(FormatPattern(zoom_ * 100, "###")) + QStringLiteral("%"));
}

void FrmPreview::placePicture() {
    // Scroll values are twips, so the picture moves from the 100-twip border by the scroll offset.
    picture_->move(TwipsToPixelsX(kBorder - hbar_->value()), TwipsToPixelsY(kBorder - vbar_->value()));
}

QSize FrmPreview::pagePixels() const {
    const QSizeF page = Printer().pageTwips();
    // Printer page twips scaled by zoom, at least 1 by 1 pixel so no page image is empty.
    return QSize(TwipsToPixelsX(zoom_ * page.width()), TwipsToPixelsY(zoom_ * page.height())).expandedTo(QSize(1, 1));
}

int FrmPreview::pageGapPixels() const { return TwipsToPixelsY(kPageGap); }

void FrmPreview::redraw() {
    // Point sizes at the screen's resolution, as on the window.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 dpi when there is no screen.
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    const QSize pagePx = pagePixels();
    std::vector<QImage> pages;
    auto blankPage = [&] {
        QImage image(pagePx, QImage::Format_RGB32);
        // An inch is 0.0254 m, so 96 dpi becomes 3780 dots per metre.
        image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        image.fill(Qt::white);
        pages.push_back(std::move(image));
    };
    blankPage();
    {
        QPainter painter(&pages.back());
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Each further page on a picture of its own.
        PainterSurface surface(painter, QPointF(), QSizeF(pagePx), [&] {
            painter.end();
            blankPage();
            painter.begin(&pages.back());
            painter.setRenderHint(QPainter::TextAntialiasing);
        });
        // Both sizes scale with zoom, e.g. 7.8 and 6 at 60 %.
        page_.draw(surface, {static_cast<float>(13 * zoom_), static_cast<float>(10 * zoom_)});
        drawn_ = surface.drawn();
    }

    const int count = static_cast<int>(pages.size());
    const int gap = pageGapPixels();
    // Same n pages plus n - 1 gaps as layOut; the gaps keep the dark fill.
    QImage image(pagePx.width(), count * pagePx.height() + (count - 1) * gap, QImage::Format_RGB32);
    image.fill(QColor(64, 64, 64));
    {
        QPainter painter(&image);
        for (int i = 0; i < count; ++i)
            painter.drawImage(0, i * (pagePx.height() + gap), pages[static_cast<std::size_t>(i)]);
    }
    picture_->image = std::move(image);
    // layOut sizes the picture from pageCount_, so a new count needs another layout; layOut never
    // calls redraw, so this cannot loop.
    if (count != pageCount_) {
        pageCount_ = count;
        layOut();
    }
    picture_->update();
}

}  // namespace mavrel::ui
