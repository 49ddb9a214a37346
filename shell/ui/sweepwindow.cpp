#include "shell/ui/sweepwindow.h"

#include <QAction>
#include <QVariant>

#include "engine/ui/document.h"
#include "output/ui/toolplace.h"
#include "planning/ui/frmmilksweep.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

void InstallMilkSweepWindow(FrmMain& main) {
    // Once per main window: a second connection would open two windows.
    static const char* const kInstalled = "mavrelMilkSweepInstalled";
    if (main.property(kInstalled).toBool()) return;
    main.setProperty(kInstalled, true);
    QAction* item = main.action("MnuMilkSweep");
    if (!item) return;
    FrmMain* window = &main;
    QObject::connect(item, &QAction::triggered, window, [window] {
        FrmMilkSweep* sweep = MilkSweepWindow(*window);
        if (sweep == nullptr) {
            sweep = new FrmMilkSweep(window->document(), window);
            sweep->setAttribute(Qt::WA_DeleteOnClose);
            Settings::Place& place = window->document().model().settings.MilkSweepPlace;
            PlaceToolWindow(*sweep, place.left, place.top);
            sweep->show();
            sweep->run();
        }
        sweep->raise();
        sweep->activateWindow();
    });
    item->setEnabled(true);
}

FrmMilkSweep* MilkSweepWindow(const FrmMain& main) {
    return main.findChild<FrmMilkSweep*>(QStringLiteral("FrmMilkSweep"), Qt::FindDirectChildrenOnly);
}

}  // namespace mavrel::ui
