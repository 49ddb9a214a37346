/*
 * Makes the View menu's milk-sweep entry open one sweep window per main window, or raise the open
 * one. A new window is built through the planning module's table, set to be deleted on close,
 * placed at its kept position, shown, and then swept. A window that is already open is only
 * raised, so its sweep is not run again.
 */
#include "shell/ui/sweepwindow.h"

#include <QAction>
#include <QVariant>

#include "engine/ui/document.h"
#include "output/ui/toolplace.h"
#include "planning/ui/planningwindows.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/toolwindows.h"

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
        QWidget* sweep = window->findChild<QWidget*>(QStringLiteral("FrmMilkSweep"), Qt::FindDirectChildrenOnly);
        if (sweep == nullptr) {
            const PlanningWindowsTable* windows = PlanningWindows(window);
            if (windows == nullptr) return;
            sweep = windows->milkSweep(window->document(), *window);
            sweep->setAttribute(Qt::WA_DeleteOnClose);
            Settings::Place& place = window->document().model().settings.MilkSweepPlace;
            PlaceToolWindow(*sweep, place.left, place.top);
            // The sweep runs only on a freshly built window, and only after that window is shown.
            sweep->show();
            windows->runMilkSweep(*sweep);
        }
        sweep->raise();
        sweep->activateWindow();
    });
    // The entry is enabled only after the connection is made. When the action is missing, nothing
    // is enabled, though the flag is already set.
    item->setEnabled(true);
}

}  // namespace mavrel::ui
