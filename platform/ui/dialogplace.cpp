/*
 * Finds the outermost window above a widget by climbing from window to parent window, and moves a
 * dialog to a twip offset from that window's frame corner.
 */
#include "platform/ui/dialogplace.h"

#include <QWidget>

#include "platform/ui/twips.h"

namespace mavrel::ui {

const QWidget* MainWindowOf(const QWidget* w) {
    if (!w) return nullptr;
    w = w->window();
    while (w->parentWidget()) w = w->parentWidget()->window();
    return w;
}

void PlaceFromMainWindow(QWidget& dialog, const QWidget* opener, double down, double right) {
    const QWidget* main = MainWindowOf(opener);
    if (!main) return;
    const QPoint corner = main->frameGeometry().topLeft();
    dialog.move(corner + QPoint(TwipsToPixelsX(right), TwipsToPixelsY(down)));
}

}  // namespace mavrel::ui
