/*
 * Opens the file the program was started with once the main window runs. PlanStartOpening chooses
 * the file and its kind and gathers notices, which are shown first as message boxes. A design file
 * then becomes the model's active design file and the design book is shown; a feed file goes to
 * the main window, and a clip file goes to the clip window.
 */
#include "shell/ui/startfiles.h"

#include <QAction>

#include "output/ui/frmclip.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "shell/filekind.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/toolwindows.h"

namespace mavrel::ui {

namespace {

void OpenClip(FrmMain& main, const QString& path) {
    QAction* item = main.action("MnuClip");
    // A missing or disabled clip entry means the clip cannot be shown, so the file is not loaded.
    if (!item || !item->isEnabled()) return;
    // Triggering the unchecked entry shows the clip window so that ClipWindow finds it. An entry
    // that is already checked is left alone, because triggering it would toggle the clip off.
    if (!item->isChecked()) item->trigger();
    if (FrmClip* clip = ClipWindow(main)) clip->loadClipFile(path);
}

}  // namespace

void OpenStartFiles(FrmMain& main, Model& m, const std::vector<std::string>& files) {
    const StartOpening plan = PlanStartOpening(files);
    for (const StartNotice& n : plan.notices)
        MessageBox(&main, toQString(n.text), toQString(n.title), Buttons::Ok,
                   n.exclamation ? Icon::Exclamation : Icon::None);
    // With no kind there is nothing to open, and the notices were the whole answer.
    if (!plan.kind) return;
    const QString path = toQString(plan.path);
    switch (*plan.kind) {
        case FileKind::kDesign:
            m.ActiveDesignFile = plan.path;
            ShowDesignBook(main);
            break;
        case FileKind::kFeed:
            main.openFeedFile(path);
            break;
        case FileKind::kClip:
            OpenClip(main, path);
            break;
    }
}

}  // namespace mavrel::ui
