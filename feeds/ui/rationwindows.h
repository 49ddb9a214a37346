// The home-mix feed entry of the main window.
#pragma once

#include "engine/model.h"

class QWidget;

namespace mavrel::ui {

// File > 自家配合として登録: the current ration as one mixed feed goes into
// the feed editor under the first free feed number, where the user names it
// and stores it (or cancels). A full feed list only gets a message.
void CreateHomeMixFeed(Model& m, QWidget* mainWindow);

}  // namespace mavrel::ui
