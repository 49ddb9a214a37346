// The main window's entries of the cow settings dialog, the feed selection
// dialog and the feed display. A modal dialog changes only the data model;
// when it closes, the main window is brought up to date here.
//
// Written against the main window's interface (action, rationGrids,
// showCowState, refreshRationGrids, recalculateAndRefresh) rather than its
// header, so that the dialogs stand without the shell.
#pragma once

#include <QAction>
#include <QObject>

#include "engine/model.h"
#include "engine/ui/frmcowmvs.h"
#include "feeds/ui/frmfoodedit.h"
#include "feeds/ui/frmfoodselect.h"
#include "feeds/ui/rationgrids.h"

namespace mavrel::ui {

// FrmCowMvs modally, then the cow strip, Recalculate and RefreshResults.
template <class MainWindow>
void ShowCowSettings(MainWindow& main, Model& m) {
    {
        FrmCowMvs dialog(m, &main);
        dialog.exec();
    }
    main.showCowState();
    main.recalculateAndRefresh();
}

// FrmFoodSelect modally, then RefreshRationGrids, Recalculate and
// RefreshResults.
template <class MainWindow>
void ShowFeedSelection(MainWindow& main, Model& m) {
    {
        FrmFoodSelect dialog(m, &main);
        dialog.exec();
    }
    main.refreshRationGrids();
    main.recalculateAndRefresh();
}

// Enables and connects MnuCowStates and MnuFoodSelect, and lets the ration
// grids show a feed's composition (FrmFoodShow).
template <class MainWindow>
void ConnectCowAndFeedDialogs(MainWindow& main, Model& m) {
    if (QAction* item = main.action("MnuCowStates")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main, &m] { ShowCowSettings(main, m); });
    }
    if (QAction* item = main.action("MnuFoodSelect")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, [&main, &m] { ShowFeedSelection(main, m); });
    }
    if (RationGrids* grids = main.rationGrids()) {
        grids->setFeedDisplayHandled(true);
        QObject::connect(grids, &RationGrids::requestFeedDisplay, &main, [&main, &m](int) {
            FrmFoodShow display(m, &main);
            display.exec();
        });
    }
}

}  // namespace mavrel::ui
