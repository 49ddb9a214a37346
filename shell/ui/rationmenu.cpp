#include "shell/ui/rationmenu.h"

#include <QAction>

#include "feeds/ui/frmkakaku.h"
#include "feeds/ui/frmkyuyo.h"
#include "feeds/ui/rationgrids.h"
#include "feeds/ui/rationwindows.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

void ShowFeedPricesAndRefresh(FrmMain& main, Model& m) {
    ShowFeedPrices(m, &main);
    main.refreshResults();
}

void ConnectRationWindows(FrmMain& main, Model& m) {
    if (QAction* item = main.action("MnuTMR")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main, &m] { CreateHomeMixFeed(m, &main); });
    }
    if (QAction* item = main.action("MnuCost")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main, &m] { ShowFeedPricesAndRefresh(main, m); });
    }
    if (RationGrids* grids = main.rationGrids()) {
        grids->setPickerHandled(true);
        QObject::connect(grids, &RationGrids::requestPicker, &main, [&main, &m](int) { ShowFeedPicker(m, &main); });
    }
}

}  // namespace mavrel::ui
