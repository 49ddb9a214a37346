// Window positions and sizes are kept in twips (1440 per inch); the screen's
// logical DPI gives the twips per pixel, separately across and down.
#pragma once

#include <QRect>

namespace mavrel::ui {

// Twips per screen pixel of the primary screen (15 at 96 DPI); 15 when there
// is no screen.
double TwipsPerPixelX();
double TwipsPerPixelY();

// Conversions with an explicit scale, rounded to the nearest pixel (halves
// away from zero).
int TwipsToPixels(double twips, double twipsPerPixel);
double PixelsToTwips(int pixels, double twipsPerPixel);

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

// A rectangle given in twips (left, top, width, height), in pixels.
QRect TwipsRect(double left, double top, double width, double height);

// Width of a vertical scroll bar in pixels (the style's metric; the grid uses
// the same width for its own bar).
int VerticalScrollBarWidth();

}  // namespace mavrel::ui
