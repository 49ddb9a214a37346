/*
 * Runs an export from a window: the save dialog offers the request's formats, and the chosen
 * name's format writes the file. A failure is shown in a message box.
 */
#include "output/ui/exportcommand.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

// The first format whose matches accepts the path wins; any other name falls back to the first
// format. RunExport has already made sure the list is not empty.
const ExportFormat* FormatFor(const ExportRequest& request, const std::string& path) {
    for (const ExportFormat* f : request.formats)
        if (f->matches(path)) return f;
    return request.formats.front();
}

}  // namespace

bool RunExport(QWidget* parent, const ExportRequest& request, const ExportSource& source) {
    // Without formats there is no dialog and no write.
    if (request.formats.empty()) return false;
    const std::vector<const FileFormat*> offered(request.formats.begin(), request.formats.end());
    FileDialogSpec spec;
    spec.title = request.title;
    spec.filter = toQString(DialogFilter(offered));
    // The dialog's default extension is the first extension of the first format.
    spec.defaultExt = toQString(request.formats.front()->extensions().front());
    spec.fileName = request.fileName;
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    const std::optional<QString> chosen = SaveFileDialog(parent, spec);
    if (!chosen) return false;
    const std::string path = toUtf8String(*chosen);
    const Status written = FormatFor(request, path)->write(path, request.content, source);
    // The message joins a fixed line with the write's own reason.
    if (!written) {
        MessageBox(parent, QStringLiteral("書き出せませんでした。\n") + toQString(written.message()),
                   QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace mavrel::ui
