/*
 * Registers the View menu's tool windows with a main window, each as a factory keyed by its menu
 * name, and looks the built windows up again by that name. The planning windows come from a table
 * that is either linked in by UseLinkedPlanningWindows or loaded once from the planning module. A
 * failed load is told to the user on each request and yields null. Of the four registrations, only
 * the clip passes true.
 */
#include "shell/ui/toolwindows.h"

#include <QAction>
#include <QVariant>
#include <memory>

#include "engine/ui/document.h"
#include "output/ui/frmclip.h"
#include "output/ui/frmgraph.h"
#include "output/ui/frmhojohyou.h"
#include "output/ui/toolplace.h"
#include "planning/ui/planningwindows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

bool Checked(const FrmMain& main, const char* item) {
    const QAction* a = main.action(item);
    // An absent action counts as unchecked.
    return a && a->isChecked();
}

// Set by UseLinkedPlanningWindows. While it is null, PlanningWindows loads the module instead.
const PlanningWindowsTable* linkedPlanningWindows = nullptr;

}  // namespace

void InstallToolWindows(FrmMain& main, Model& m) {
    // Once per main window: a second registration would answer each View
    // item twice.
    static const char* const kInstalled = "mavrelToolWindowsInstalled";
    if (main.property(kInstalled).toBool()) return;
    main.setProperty(kInstalled, true);
    // The first three place themselves by the settings keys they have
    // always had.
    main.registerToolWindow(
        "MnuHojo", [&main]() -> QWidget* { return new FrmHojohyou(main.document(), &main); }, false);
    main.registerToolWindow(
        "MnuGraph",
        [&main]() -> QWidget* {
            auto* g = new FrmGraph(main.document(), &main);
            // The graph is drawn once before it is handed back.
            g->draw();
            return g;
        },
        false);
    main.registerToolWindow(
        "MnuClip", [&main]() -> QWidget* { return new FrmClip(main.document(), &main); }, true);
    // The slot and group limits outlast the window with the document; the
    // ration limits are kept in the settings.
    main.registerToolWindow(
        "MnuLeastCost",
        [&main, &m]() -> QWidget* {
            const PlanningWindowsTable* windows = PlanningWindows(&main);
            // When the module is missing, the factory gives null, and the user has already been
            // told.
            if (windows == nullptr) return nullptr;
            QWidget* w = windows->leastCost(main.document(), main);
            // Placed at the least-cost position kept in m's settings.
            PlaceToolWindow(*w, m.settings.LeastCostPlace.left, m.settings.LeastCostPlace.top);
            return w;
        },
        false);
}

// Null when no window has been built under that name, or when the one registered is of another
// type.
FrmClip* ClipWindow(const FrmMain& main) { return qobject_cast<FrmClip*>(main.toolWindow("MnuClip")); }
FrmGraph* GraphWindow(const FrmMain& main) { return qobject_cast<FrmGraph*>(main.toolWindow("MnuGraph")); }
FrmHojohyou* HojohyouWindow(const FrmMain& main) { return qobject_cast<FrmHojohyou*>(main.toolWindow("MnuHojo")); }
void UseLinkedPlanningWindows(const PlanningWindowsTable& table) { linkedPlanningWindows = &table; }

const PlanningWindowsTable* PlanningWindows(QWidget* parent) {
    if (linkedPlanningWindows != nullptr) return linkedPlanningWindows;
    // A function-local static, so the load is tried at the first call only. Its result is kept
    // whether it succeeded or failed: a failed load is never retried, but it is told again on
    // every call.
    static const Result<const PlanningWindowsTable*> module =
        LoadModuleTable<PlanningWindowsTable>(kPlanningWindowsFile, kPlanningWindowsEntry);
    if (module) return *module;
    MessageBox(
        parent,
        toQString(module.message()) + QStringLiteral("このウィンドウは開けません。インストールし直してください。"),
        QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
    return nullptr;
}

void ApplyClipOptionAfterSettings(const FrmMain& main) {
    // Only a clip that is built and whose View entry is checked takes the option.
    if (FrmClip* c = ClipWindow(main); c && Checked(main, "MnuClip")) c->applyClipOption();
}

}  // namespace mavrel::ui
