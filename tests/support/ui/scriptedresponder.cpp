/*
 * Answers message and file dialogs from a queue of expectations that the expect methods fill,
 * taken in the order they were queued. Each request is first recorded in shown_. Then take()
 * compares it with the front expectation only. A match is popped and copied into current_;
 * anything else is logged in unexpected_ and fails the test. Unmatched message boxes get the
 * declining answer for their buttons, and unmatched file dialogs get no path. The destructor
 * reports each expectation still queued, unless failOnLeftover was false.
 */
#include "tests/support/ui/scriptedresponder.h"

#include <gtest/gtest.h>

namespace mavrel::test {

namespace {

// Names a dialog kind for failure messages; the return after the switch is reached only by a value
// outside the three enumerators.
const char* KindName(DialogKind kind) {
    switch (kind) {
        case DialogKind::Message:
            return "message box";
        case DialogKind::Open:
            return "open dialog";
        case DialogKind::Save:
            return "save dialog";
    }
    return "dialog";
}

// True when the answer is one of the box's buttons; for example Yes on an OkCancel box gives
// false, which message() reports as an answer not offered.
bool Offers(ui::Buttons buttons, ui::Answer answer) {
    switch (buttons) {
        case ui::Buttons::Ok:
            return answer == ui::Answer::Ok;
        case ui::Buttons::OkCancel:
            return answer == ui::Answer::Ok || answer == ui::Answer::Cancel;
        case ui::Buttons::YesNo:
            return answer == ui::Answer::Yes || answer == ui::Answer::No;
    }
    return false;
}

// What a user who wants nothing to happen would press.
ui::Answer Declining(ui::Buttons buttons) {
    switch (buttons) {
        case ui::Buttons::Ok:
            return ui::Answer::Ok;
        case ui::Buttons::OkCancel:
            return ui::Answer::Cancel;
        case ui::Buttons::YesNo:
            return ui::Answer::No;
    }
    return ui::Answer::Cancel;
}

}  // namespace

// install_ is declared last, so it is constructed after the queue and the records it answers from.
ScriptedResponder::ScriptedResponder(bool failOnLeftover) : failOnLeftover_(failOnLeftover), install_(*this) {}

ScriptedResponder::~ScriptedResponder() {
    // With failOnLeftover false, leftover expectations are left to the test, which can read their
    // number through pending().
    if (!failOnLeftover_) return;
    for (const Expectation& e : queue_)
        ADD_FAILURE() << "expected " << KindName(e.kind) << " \"" << e.match.toStdString() << "\" was never shown";
}

ScriptedResponder& ScriptedResponder::expectMessage(const QString& match, ui::Answer answer) {
    queue_.push_back({DialogKind::Message, match, answer, std::nullopt});
    return *this;
}

ScriptedResponder& ScriptedResponder::expectOpen(const QString& match, std::optional<QString> path) {
    queue_.push_back({DialogKind::Open, match, ui::Answer::Cancel, std::move(path)});
    return *this;
}

ScriptedResponder& ScriptedResponder::expectSave(const QString& match, std::optional<QString> path) {
    queue_.push_back({DialogKind::Save, match, ui::Answer::Cancel, std::move(path)});
    return *this;
}

// Only the front of the queue is tried, so expectations must be met in order: a dialog that fits
// the second while the first waits is unexpected and leaves both queued. The returned pointer is
// &current_, which the next match overwrites.
const ScriptedResponder::Expectation* ScriptedResponder::take(DialogKind kind, const QString& title,
                                                              const QString& text) {
    if (!queue_.empty()) {
        const Expectation& next = queue_.front();
        if (next.kind == kind && (next.match.isEmpty() || title.contains(next.match) || text.contains(next.match))) {
            current_ = next;
            queue_.pop_front();
            return &current_;
        }
    }
    QString what = QString::fromLatin1(KindName(kind)) + QStringLiteral(" title \"") + title +
                   QStringLiteral("\" text \"") + text + u'"';
    // The failure also names the waiting front entry, so a dialog shown out of order can be told
    // from one nobody queued.
    if (!queue_.empty())
        what += QStringLiteral(" (expected ") + QString::fromLatin1(KindName(queue_.front().kind)) +
                QStringLiteral(" \"") + queue_.front().match + QStringLiteral("\")");
    unexpected_.push_back(what);
    ADD_FAILURE() << "unexpected " << what.toStdString();
    return nullptr;
}

ui::Answer ScriptedResponder::message(const ui::MessageRequest& request) {
    // Recorded before matching, so shown() also lists the boxes that fail.
    shown_.push_back({DialogKind::Message, request.title, request.text, request.buttons, request.icon, {}});
    const Expectation* e = take(DialogKind::Message, request.title, request.text);
    if (!e) return Declining(request.buttons);
    // A matched expectation whose answer the box cannot give is still consumed, but it fails and
    // the box is declined.
    if (!Offers(request.buttons, e->answer)) {
        const QString what = QStringLiteral("answer not offered by message box \"") + request.text + u'"';
        unexpected_.push_back(what);
        ADD_FAILURE() << what.toStdString();
        return Declining(request.buttons);
    }
    return e->answer;
}

std::optional<QString> ScriptedResponder::file(DialogKind kind, const ui::FileDialogSpec& spec) {
    // File dialogs are recorded as OkCancel with no icon, and their initial file name serves as
    // the text to match; the whole spec is kept so a test can read the name offered again.
    shown_.push_back({kind, spec.title, spec.fileName, ui::Buttons::OkCancel, ui::Icon::None, spec});
    const Expectation* e = take(kind, spec.title, spec.fileName);
    // An expectation queued without a path answers the same as an unmatched dialog, like a
    // cancelled one.
    return e ? e->path : std::nullopt;
}

std::optional<QString> ScriptedResponder::openFile(const ui::FileDialogSpec& spec) {
    return file(DialogKind::Open, spec);
}

std::optional<QString> ScriptedResponder::saveFile(const ui::FileDialogSpec& spec) {
    return file(DialogKind::Save, spec);
}

std::optional<bool> ScriptedResponder::openDocument(const QString&) {
    // Once desktopOpensNothing() has been called, every document request gets false; before that
    // it gets no answer.
    if (desktopOpensNothing_) return false;
    return std::nullopt;
}

}  // namespace mavrel::test
