/*
 * Shows message boxes and file dialogs, or hands each request to the DialogResponder installed by
 * ScopedResponder when there is one. MessageBox and the Qt file dialog replace an empty title with
 * the application's display name. File requests go through AskFile, which calls AskOnce, adds the
 * default extension and asks again while a flag's check fails. Each check's message goes through
 * MessageBox, so a responder sees it too. QtNameFilters and WithDefaultExtension turn
 * Windows-style filters and names into Qt's form.
 */
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace mavrel::ui {

namespace {

// The responder that every dialog function asks first; nullptr means the Qt dialogs are shown.
DialogResponder* g_responder = nullptr;

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

Answer ShowMessageBox(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);  // file names and user texts are not markup
    box.setText(request.text);
    box.setIcon(ToQt(request.icon));
    switch (request.buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            // Escape gives the answer that changes nothing: Ok when it is the only button,
            // otherwise Cancel or No.
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            break;
    }
    // Closed some other way: the answer that changes nothing.
    switch (request.buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
    }
    return Answer::Cancel;
}

QString ResolvedTitle(const QString& title) { return title.isEmpty() ? QApplication::applicationDisplayName() : title; }

enum class FileKind { Open, Save };

std::optional<QString> AskOnce(QWidget* parent, FileKind kind, const FileDialogSpec& spec) {
    // A responder answers in place of the whole dialog, including the starting folder and name.
    if (g_responder) return kind == FileKind::Open ? g_responder->openFile(spec) : g_responder->saveFile(spec);

    const QFileInfo initial(spec.fileName);
    QString dir = spec.initialDir.isEmpty() ? QDir::currentPath() : spec.initialDir;
    QString name = spec.fileName;
    // A file name with a folder overrides initialDir, so "/data/in.csv" starts in "/data" with
    // "in.csv" selected.
    if (spec.fileName.contains(u'/')) {
        dir = initial.path();
        name = initial.fileName();
    }
    QFileDialog dialog(parent, ResolvedTitle(spec.title), dir);
    // Qt's own dialog: translated, and its filters ignore the case of names.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, through MessageBox
    dialog.setAcceptMode(kind == FileKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open with OFN_FILEMUSTEXIST limits the dialog to existing files; a save accepts new
    // names.
    dialog.setFileMode(kind == FileKind::Open && (spec.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                  : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(spec.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog yields the first selected file, or nothing when none is selected.
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

// Runs the dialog until a name passes the checks the flags ask for.
std::optional<QString> AskFile(QWidget* parent, FileKind kind, const FileDialogSpec& spec) {
    FileDialogSpec current = spec;
    const QString title = ResolvedTitle(spec.title);
    for (;;) {
        std::optional<QString> chosen = AskOnce(parent, kind, current);
        if (!chosen || chosen->isEmpty()) return std::nullopt;
        const QString path = WithDefaultExtension(*chosen, spec.defaultExt);
        // The next round starts from the rejected path, extension included.
        current.fileName = path;
        const QFileInfo info(path);
        // The checks run in this order; each failure shows a message and asks again. Only
        // cancelling or an empty name leaves the loop without a path.
        if ((spec.flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) {
            MessageBox(parent, path + QStringLiteral("\nパスが存在しません。\nパスを確認してください。"), title,
                       Buttons::Ok, Icon::Exclamation);
            continue;
        }
        if (kind == FileKind::Open && (spec.flags & OFN_FILEMUSTEXIST) && !info.isFile()) {
            MessageBox(parent,
                       path + QStringLiteral("\nファイルが見つかりません。\nファイル名を確認して再実行してください。"),
                       title, Buttons::Ok, Icon::Exclamation);
            continue;
        }
        if (kind == FileKind::Save && (spec.flags & OFN_OVERWRITEPROMPT) && info.exists()) {
            // Any answer but Yes, including a box closed another way, asks for another name.
            if (MessageBox(parent, path + QStringLiteral(" は既に存在します。\n上書きしますか?"), title, Buttons::YesNo,
                           Icon::Exclamation) != Answer::Yes)
                continue;
        }
        return path;
    }
}

}  // namespace

Answer MessageBox(QWidget* parent, const QString& text, const QString& title, Buttons buttons, Icon icon) {
    const MessageRequest request{text, ResolvedTitle(title), buttons, icon};
    if (g_responder) return g_responder->message(request);
    return ShowMessageBox(parent, request);
}

std::optional<QString> OpenFileDialog(QWidget* parent, const FileDialogSpec& spec) {
    return AskFile(parent, FileKind::Open, spec);
}

std::optional<QString> SaveFileDialog(QWidget* parent, const FileDialogSpec& spec) {
    return AskFile(parent, FileKind::Save, spec);
}

QStringList QtNameFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(u'|');
    QStringList out;
    // Parts are taken in description and pattern pairs, and a last description without patterns is
    // dropped. "Text|*.txt;*.csv|All|*.*" gives "Text (*.txt *.csv)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (pattern.isEmpty()) continue;
            // "*.*" means every file, also those without a point in the name.
            patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
        }
        if (description.isEmpty() && patterns.isEmpty()) continue;
        // A description with no patterns matches every file.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        out << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt) {
    QString ext = defaultExt.trimmed();
    while (ext.startsWith(u'.')) ext.remove(0, 1);
    // An empty extension, an empty path or a path ending in a slash is returned as given.
    if (ext.isEmpty() || path.isEmpty() || path.endsWith(u'/')) return path;
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    // Any point in the last component counts as an extension, so "report.v2" is left alone, while
    // "out" with "csv" or ".csv" becomes "out.csv".
    if (last.contains(u'.')) return path;
    return path + u'.' + ext;
}

// Installs the responder and restores the previous one on destruction, so nested scopes unwind in
// order.
ScopedResponder::ScopedResponder(DialogResponder& responder) : previous_(g_responder) { g_responder = &responder; }

ScopedResponder::~ScopedResponder() { g_responder = previous_; }

DialogResponder* CurrentResponder() { return g_responder; }

bool OpenDocument(const QString& path) {
    if (g_responder)
        if (std::optional<bool> answer = g_responder->openDocument(path)) return *answer;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace mavrel::ui
