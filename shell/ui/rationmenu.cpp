/*
 * Hooks the main window's home-mix and feed-price entries, and the ration grids' picker request,
 * to the ration windows. Each one acts on the document the main window holds when it fires.
 */
#include "shell/ui/rationmenu.h"

#include <QAction>

#include "engine/ui/document.h"
#include "feeds/ui/frmkakaku.h"
#include "feeds/ui/frmkyuyo.h"
#include "feeds/ui/rationgrids.h"
#include "feeds/ui/rationwindows.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

void ConnectRationWindows(FrmMain& main) {
    // Each hook is made only when its action or the grids exist; there is no install guard, so a
    // second call connects again.
    if (QAction* item = main.action("MnuTMR")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main,
                         [&main] { CreateHomeMixFeed(main.document().model(), &main); });
    }
    if (QAction* item = main.action("MnuCost")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main] { ShowFeedPrices(main.document(), &main); });
    }
    if (RationGrids* grids = main.rationGrids()) {
        grids->setPickerHandled(true);
        QObject::connect(grids, &RationGrids::requestPicker, &main,
                         [&main](int) { ShowFeedPicker(main.document(), &main); });
    }
}

}  // namespace mavrel::ui
