// A dialog responder for tests: answers the dialogs a test expects, in order,
// and fails the test on any other dialog. Every dialog shown is recorded.
#pragma once

#include "platform/ui/dialogs.h"

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace mavrel::test {

enum class DialogKind { Message, Open, Save };

struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    QString title;
    QString text;  // message text; for file dialogs the initial file name
    ui::Buttons buttons = ui::Buttons::Ok;
    ui::Icon icon = ui::Icon::None;
    ui::FileDialogSpec spec;  // file dialogs only
};

class ScriptedResponder : public ui::DialogResponder {
public:
    // Installs itself for its lifetime. With failOnLeftover, expectations
    // never met at destruction fail the test.
    explicit ScriptedResponder(bool failOnLeftover = true);
    ~ScriptedResponder() override;

    // `match` must occur in the title or the text (empty matches anything).
    ScriptedResponder& expectMessage(const QString& match, ui::Answer answer);
    ScriptedResponder& expectOpen(const QString& match, std::optional<QString> path);
    ScriptedResponder& expectSave(const QString& match, std::optional<QString> path);

    // The desktop opens no document from now on (no viewer installed);
    // until then documents go to the desktop.
    ScriptedResponder& desktopOpensNothing() {
        desktopOpensNothing_ = true;
        return *this;
    }

    const std::vector<ShownDialog>& shown() const { return shown_; }
    // Descriptions of dialogs nobody expected (each also failed the test).
    const std::vector<QString>& unexpected() const { return unexpected_; }
    std::size_t pending() const { return queue_.size(); }

    ui::Answer message(const ui::MessageRequest& request) override;
    std::optional<QString> openFile(const ui::FileDialogSpec& spec) override;
    std::optional<QString> saveFile(const ui::FileDialogSpec& spec) override;
    std::optional<bool> openDocument(const QString& path) override;

private:
    struct Expectation {
        DialogKind kind;
        QString match;
        ui::Answer answer;
        std::optional<QString> path;
    };
    const Expectation* take(DialogKind kind, const QString& title, const QString& text);
    std::optional<QString> file(DialogKind kind, const ui::FileDialogSpec& spec);

    std::deque<Expectation> queue_;
    Expectation current_{};
    std::vector<ShownDialog> shown_;
    std::vector<QString> unexpected_;
    bool failOnLeftover_;
    bool desktopOpensNothing_ = false;
    ui::ScopedResponder install_;
};

}  // namespace mavrel::test
