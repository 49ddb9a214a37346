#include "output/ui/toolplace.h"

#include <QWidget>

#include "platform/ui/twips.h"

namespace mavrel::ui {

void PlaceAtTwips(QWidget& window, float left, float top) { window.move(TwipsToPixelsX(left), TwipsToPixelsY(top)); }

void StoreTwipsPlace(const QWidget& window, float& left, float& top) {
    const QPoint p = window.pos();
    left = static_cast<float>(PixelsToTwipsX(p.x()));
    top = static_cast<float>(PixelsToTwipsY(p.y()));
}

void BringMainToFront(QWidget* mainWindow) {
    if (!mainWindow) return;
    mainWindow->raise();
    mainWindow->activateWindow();
}

}  // namespace mavrel::ui
