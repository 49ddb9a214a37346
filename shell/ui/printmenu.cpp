/*
 * Connects a main window's two print entries to RunPrintCommand, each with its report kind, at
 * most once per window.
 */
#include "shell/ui/printmenu.h"

#include <QAction>
#include <QVariant>

#include "output/resultreport.h"
#include "output/ui/frmprint.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

void InstallPrintMenu(FrmMain& main, Model& m) {
    // Once per main window: a second connection would print twice.
    static const char* const kInstalled = "mavrelPrintMenuInstalled";
    if (main.property(kInstalled).toBool()) return;
    main.setProperty(kInstalled, true);
    const struct {
        const char* name;
        std::int16_t kind;
    } entries[] = {{"MnuPrintResult", kResultReport}, {"MnuPrintSeibun", kCompositionReport}};
    for (const auto& e : entries) {
        QAction* item = main.action(e.name);
        if (!item) continue;
        // The kind is copied into the lambda because e refers into this local table, which is gone
        // once the function returns.
        const std::int16_t kind = e.kind;
        FrmMain* window = &main;
        QObject::connect(item, &QAction::triggered, window, [&m, window, kind] { RunPrintCommand(m, window, kind); });
        item->setEnabled(true);
    }
}

}  // namespace mavrel::ui
