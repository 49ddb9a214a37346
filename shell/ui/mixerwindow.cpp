/*
 * Makes the View menu's mixer entry open one mixer window per main window, or bring the open one
 * forward. The open window is found among the main window's direct children by object name. When
 * there is none, one is built through the planning module's table, set to be deleted on close, and
 * placed at the position kept in the settings.
 */
#include "shell/ui/mixerwindow.h"

#include <QAction>
#include <QVariant>

#include "engine/ui/document.h"
#include "output/ui/toolplace.h"
#include "planning/ui/planningwindows.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/toolwindows.h"

namespace mavrel::ui {

void InstallMixerWindow(FrmMain& main) {
    static const char* const kInstalled = "mavrelMixerWindowInstalled";
    // A repeat call finds the property set and adds no second connection, which would otherwise
    // handle each trigger twice.
    if (main.property(kInstalled).toBool()) return;
    main.setProperty(kInstalled, true);
    QAction* item = main.action("MnuMixer");
    if (item == nullptr) return;
    item->setEnabled(true);
    FrmMain* window = &main;
    QObject::connect(item, &QAction::triggered, window, [window] {
        QWidget* open = window->findChild<QWidget*>(QStringLiteral("FrmMixer"), Qt::FindDirectChildrenOnly);
        if (open == nullptr) {
            const PlanningWindowsTable* windows = PlanningWindows(window);
            // When the planning module cannot be loaded, PlanningWindows has already told the
            // user, and nothing opens.
            if (windows == nullptr) return;
            open = windows->mixer(window->document(), *window);
            // Deleted on close, so the next trigger finds no child and builds a fresh window over
            // the current document.
            open->setAttribute(Qt::WA_DeleteOnClose);
            Settings::Place& place = window->document().model().settings.MixerPlace;
            PlaceToolWindow(*open, place.left, place.top);
        }
        open->show();
        open->raise();
        open->activateWindow();
    });
}

}  // namespace mavrel::ui
