#include "output/ui/toolplace.h"

#include <QEvent>
#include <QList>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include "platform/ui/screenplace.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

const char* const kToolWindow = "mavrelToolWindow";

// The frames of the main window's other tool windows that are open.
QList<QRect> OpenToolWindows(const QWidget& main, const QWidget& except) {
    QList<QRect> frames;
    for (const QWidget* w : main.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != &except && w->isWindow() && w->isVisible() && w->property(kToolWindow).toBool())
            frames << w->frameGeometry();
    return frames;
}

// Places the window as it is first shown, when its size is settled, and
// keeps its place from then on.
class ToolWindowPlacer : public QObject {
public:
    ToolWindowPlacer(QWidget& window, float& left, float& top) : QObject(&window), left_(left), top_(top) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = static_cast<QWidget*>(watched);
        switch (e->type()) {
            case QEvent::Show:
                if (!placed_) place(*w);
                break;
            case QEvent::Move:
            case QEvent::Hide:
                if (placed_) keep(*w);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void place(QWidget& w) {
        const QWidget* main = w.parentWidget() ? w.parentWidget()->window() : nullptr;
        const bool never = left_ == 0 && top_ == 0;
        placed_ = true;
        if (never && main && main->isVisible()) {
            const QRect area = AvailableAreaFor(main->frameGeometry());
            w.move(ToolWindowPlace(w.frameGeometry().size(), main->frameGeometry(), OpenToolWindows(*main, w), area));
            keep(w);
            return;
        }
        // A remembered place stays as stored unless it had to come back onto
        // the screen: the frame is not settled yet and would read a few
        // pixels off.
        const QPoint before = w.pos();
        KeepOnScreen(w);
        if (w.pos() != before) keep(w);
    }

    void keep(const QWidget& w) {
        left_ = static_cast<float>(PixelsToTwipsX(w.x()));
        top_ = static_cast<float>(PixelsToTwipsY(w.y()));
    }

    float& left_;
    float& top_;
    bool placed_ = false;
};

}  // namespace

void PlaceToolWindow(QWidget& window, float& left, float& top) {
    window.setProperty(kToolWindow, true);
    if (left != 0 || top != 0) window.move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    new ToolWindowPlacer(window, left, top);
}

void BringMainToFront(QWidget* mainWindow) {
    if (!mainWindow) return;
    mainWindow->raise();
    mainWindow->activateWindow();
}

}  // namespace mavrel::ui
