/*
 * Converts between twips and pixels using the primary screen's logical DPI, read on each call.
 * Every conversion falls back to 15 twips per pixel when the scale is unusable.
 */
#include "platform/ui/twips.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace mavrel::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallback = 15.0;  // 96 DPI

// 1440 divided by the DPI: 96 DPI gives 15 and 120 DPI gives 12.
double Scale(bool across) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return kFallback;
    const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? kTwipsPerInch / dpi : kFallback;
}

}  // namespace

double TwipsPerPixelX() { return Scale(true); }
double TwipsPerPixelY() { return Scale(false); }

int TwipsToPixels(double twips, double twipsPerPixel) {
    // Written as !(x > 0) so that NaN falls back to 15 as zero and negative scales do.
    if (!(twipsPerPixel > 0)) twipsPerPixel = kFallback;
    // For example, 300 twips at 15 gives 20 pixels, and 7.5 twips gives 0.5, which rounds to 1.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

double PixelsToTwips(int pixels, double twipsPerPixel) {
    if (!(twipsPerPixel > 0)) twipsPerPixel = kFallback;
    return pixels * twipsPerPixel;
}

int TwipsToPixelsX(double twips) { return TwipsToPixels(twips, TwipsPerPixelX()); }
int TwipsToPixelsY(double twips) { return TwipsToPixels(twips, TwipsPerPixelY()); }
double PixelsToTwipsX(int pixels) { return PixelsToTwips(pixels, TwipsPerPixelX()); }
double PixelsToTwipsY(int pixels) { return PixelsToTwips(pixels, TwipsPerPixelY()); }

QRect TwipsRect(double left, double top, double width, double height) {
    // Each value is rounded on its own, so the right edge can differ by a pixel from converting
    // left plus width.
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

int VerticalScrollBarWidth() {
    const QStyle* style = QApplication::style();
    // Falls back to 16 pixels when there is no application style.
    return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

}  // namespace mavrel::ui
