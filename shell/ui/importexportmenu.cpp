/*
 * Wires a main window's File-menu import and export entries to commands. InstallImportExportMenu
 * hooks each named action to a lambda that captures the main window and the model. The two export
 * helpers fill an ExportRequest (title, suggested file name, content kind, formats) and an
 * ExportSource, then hand both to RunExport. The design export takes its title from the window
 * state the document shows, and it adds the clip's table when a clip window exists.
 */
#include "shell/ui/importexportmenu.h"

#include <QAction>
#include <QVariant>

#include "engine/ui/document.h"
#include "feeds/ui/frmfeedimport.h"
#include "output/exportformat.h"
#include "output/ui/exportcommand.h"
#include "output/ui/frmclip.h"
#include "platform/ui/qtext.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/toolwindows.h"

namespace mavrel::ui {

namespace {

void ExportDesign(FrmMain& main, Model& m, const ExportFormat& format) {
    const WindowState& shown = main.document().windows();
    ExportSource source;
    source.design = &m;
    source.designTitle = ExportDesignTitle(shown.ShownDesign, shown.ShownDesignTitle);
    // The clip is there only once its window was opened; hidden, it keeps its rations.
    if (FrmClip* clip = ClipWindow(main)) source.clip = &clip->table();
    ExportRequest request;
    request.title = QStringLiteral("設計の書き出し");
    // The suggested file name takes the format's first listed extension, so the CSV and Excel
    // exports differ only in their suffix.
    request.fileName = QStringLiteral("設計.") + toQString(format.extensions().front());
    request.content = ExportContent::kDesign;
    request.formats = {&format};
    RunExport(&main, request, source);
}

void ExportFeedList(FrmMain& main, const Model& m) {
    ExportRequest request;
    request.title = QStringLiteral("飼料リストの書き出し");
    request.fileName = QStringLiteral("飼料リスト.csv");
    request.content = ExportContent::kFeedList;
    request.formats = {&CsvExportFormat()};
    // Only the feed list is passed; the design and clip fields of the source keep their defaults.
    RunExport(&main, request, {.feeds = &m.feeds});
}

}  // namespace

void InstallImportExportMenu(FrmMain& main, Model& m) {
    // Once per main window: a second connection would run each command twice.
    static const char* const kInstalled = "mavrelImportExportMenuInstalled";
    // The flag is stored as a property of the main window itself, so it is kept per window, not
    // per program.
    if (main.property(kInstalled).toBool()) return;
    main.setProperty(kInstalled, true);
    // An entry absent from the menu is skipped. Only the entries found are enabled and connected,
    // and the main window is their context, so each connection ends with the window.
    auto hook = [&main](const char* name, auto run) {
        QAction* item = main.action(name);
        if (!item) return;
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, &main, run);
    };
    // The lambdas hold the window pointer and the model by reference, so m must outlive the main
    // window's actions.
    FrmMain* window = &main;
    hook("MnuImportFeeds", [window, &m] { ImportFeedTable(m, window); });
    hook("MnuExportFeeds", [window, &m] { ExportFeedList(*window, m); });
    hook("MnuExportCsv", [window, &m] { ExportDesign(*window, m, CsvExportFormat()); });
    hook("MnuExportXlsx", [window, &m] { ExportDesign(*window, m, XlsxExportFormat()); });
}

}  // namespace mavrel::ui
