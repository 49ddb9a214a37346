#include "shell/ui/mixerwindow.h"

#include <QAction>
#include <QVariant>

#include "engine/ui/document.h"
#include "output/ui/toolplace.h"
#include "planning/ui/frmmixer.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

void InstallMixerWindow(FrmMain& main) {
    static const char* const kInstalled = "mavrelMixerWindowInstalled";
    if (main.property(kInstalled).toBool()) return;
    main.setProperty(kInstalled, true);
    QAction* item = main.action("MnuMixer");
    if (item == nullptr) return;
    item->setEnabled(true);
    FrmMain* window = &main;
    QObject::connect(item, &QAction::triggered, window, [window] {
        FrmMixer* open = MixerWindow(*window);
        if (open == nullptr) {
            open = new FrmMixer(window->document(), window);
            open->setAttribute(Qt::WA_DeleteOnClose);
            Settings::Place& place = window->document().model().settings.MixerPlace;
            PlaceToolWindow(*open, place.left, place.top);
        }
        open->show();
        open->raise();
        open->activateWindow();
    });
}

FrmMixer* MixerWindow(const FrmMain& main) { return main.findChild<FrmMixer*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace mavrel::ui
