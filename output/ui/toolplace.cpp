#include "output/ui/toolplace.h"

#include <QEvent>
#include <QWidget>

#include "platform/ui/screenplace.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// The place is checked once the window is shown, when its size is settled.
class PlaceWhenShown : public QObject {
public:
    PlaceWhenShown(QWidget& window, bool besideMain) : QObject(&window), besideMain_(besideMain) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Show) return QObject::eventFilter(watched, e);
        auto* w = static_cast<QWidget*>(watched);
        const QWidget* main = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (besideMain_ && main && main->isVisible()) {
            const QRect area = AvailableAreaFor(main->frameGeometry());
            w->move(BesideWindow(w->frameGeometry().size(), main->frameGeometry(), area));
        } else {
            KeepOnScreen(*w);
        }
        w->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    bool besideMain_;
};

}  // namespace

void PlaceAtTwips(QWidget& window, float left, float top) {
    window.move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    // Never placed (a first start): beside the main window.
    new PlaceWhenShown(window, left == 0 && top == 0);
}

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
