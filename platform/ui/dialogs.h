// Every message box and file dialog of the program passes through here, so
// that tests can answer them (DialogResponder) and no real dialog ever blocks
// a test run.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace mavrel::ui {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Question, Exclamation, Critical, Information };
enum class Answer { Ok, Cancel, Yes, No };

// Common dialog flags.
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

struct FileDialogSpec {
    QString title;
    // "飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|": description and
    // patterns (";"-separated) alternate, "|" between them.
    QString filter;
    QString defaultExt;  // without the dot, e.g. "MVF"; empty = none
    QString fileName;    // initial name, may carry a folder
    QString initialDir;  // folder when fileName has none; empty = current
    unsigned flags = 0;
};

// Text, title (already resolved: empty -> application name), buttons, icon.
struct MessageRequest {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

// Empty title -> the application's name.
Answer MessageBox(QWidget* parent, const QString& text, const QString& title = QString(), Buttons buttons = Buttons::Ok,
                  Icon icon = Icon::None);

// The chosen path, or nothing on Cancel. The default extension is appended
// when the chosen name has none; the file-must-exist, path-must-exist and
// overwrite checks run on the final name and ask again, their messages
// through MessageBox.
std::optional<QString> OpenFileDialog(QWidget* parent, const FileDialogSpec& spec);
std::optional<QString> SaveFileDialog(QWidget* parent, const FileDialogSpec& spec);

// Opens a local file with the desktop's viewer for its type, never through a
// shell. False when the desktop could not (no viewer, no desktop at all): the
// caller says so.
bool OpenDocument(const QString& path);

// Helpers of the file dialogs.
// "A(X)|*.x;*.y|B|*.*|" -> {"A(X) (*.x *.y)", "B (*)"}.
QStringList QtNameFilters(const QString& windowsFilter);
// path + "." + ext when the last path component has no "." (and ext is set).
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

// Test hook: while a responder is installed no real dialog is shown.
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual Answer message(const MessageRequest& request) = 0;
    virtual std::optional<QString> openFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> saveFile(const FileDialogSpec& spec) = 0;
    // Whether a document could be opened; nothing leaves it to the desktop.
    virtual std::optional<bool> openDocument(const QString& path) {
        (void)path;
        return std::nullopt;
    }
};

// Installs a responder for its lifetime; nests (the previous one returns).
class ScopedResponder {
public:
    explicit ScopedResponder(DialogResponder& responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    DialogResponder* previous_;
};

DialogResponder* CurrentResponder();

}  // namespace mavrel::ui
