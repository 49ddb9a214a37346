/*
 * Hooks the cow settings dialog, the feed selection dialog and the feed display into the main
 * window. Each one is a modal dialog built on the spot over main's document and destroyed when it
 * closes.
 */
#include "shell/ui/dialogwiring.h"

#include <QAction>
#include <QObject>

#include "engine/ui/document.h"
#include "engine/ui/frmcowmvs.h"
#include "feeds/ui/frmfoodedit.h"
#include "feeds/ui/frmfoodselect.h"
#include "feeds/ui/rationgrids.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

void ShowCowSettings(FrmMain& main) {
    FrmCowMvs dialog(main.document(), &main);
    dialog.exec();
}

void ShowFeedSelection(FrmMain& main) {
    FrmFoodSelect dialog(main.document(), &main);
    dialog.exec();
}

void ConnectCowAndFeedDialogs(FrmMain& main) {
    // A menu action that main does not have is skipped. Each lambda uses &main as its context, so
    // the connections end with the window.
    if (QAction* item = main.action("MnuCowStates")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main] { ShowCowSettings(main); });
    }
    if (QAction* item = main.action("MnuFoodSelect")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main] { ShowFeedSelection(main); });
    }
    if (RationGrids* grids = main.rationGrids()) {
        grids->setFeedDisplayHandled(true);
        QObject::connect(grids, &RationGrids::requestFeedDisplay, &main, [&main](int) {
            // The row number sent with the request is not used; the display is built over the
            // document's model.
            FrmFoodShow display(main.document().model(), &main);
            display.exec();
        });
    }
}

}  // namespace mavrel::ui
