/*
 * Opens the feed editor on the current ration prepared as a home-mix feed under the first free
 * number, or only reports that none is free.
 */
#include "feeds/ui/rationwindows.h"

#include "engine/homemix.h"
#include "feeds/ui/frmfoodedit.h"
#include "platform/ui/dialogs.h"

namespace mavrel::ui {

void CreateHomeMixFeed(Model& m, QWidget* mainWindow) {
    const int n = FirstFreeFeedNumber(m.feeds);
    // Zero means no feed number is free, and nothing is prepared then.
    if (n == 0) {
        MessageBox(mainWindow,
                   QStringLiteral("登録できる場所がありません。\n飼料リストに空きを作れば登録できるようになります。"));
        return;
    }
    PrepareHomeMix(m, n);
    FrmFoodEdit editor(m, mainWindow);
    editor.exec();
}

}  // namespace mavrel::ui
