// mavrel-calc: the nutrient balance of a stored design, the design titles,
// the feed list and the printed report, on the command line. All logic is the
// engine's and the file code's; the commands parse arguments and lay out text.
#include <CLI/CLI.hpp>

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;

namespace {

// Every command, in the order --help lists them.
constexpr void (*kCommands[])(CLI::App&) = {
    AddDesignsCommand,  AddBalanceCommand, AddFeedsCommand,  AddImportFeedsCommand, AddExportCommand,
    AddOptimiseCommand, AddSweepCommand,   AddReportCommand, AddBatchCommand,       AddAllowableCommand,
};

// CLI11 starts the message of an error about one option with its name:
// "--cows: 1 required C missing". The name, and the rest.
std::pair<std::string, std::string> OptionAndReason(const std::string& what) {
    const std::size_t colon = what.find(": ");
    if (what.rfind("--", 0) != 0 || colon == std::string::npos) return {};
    return {what.substr(0, colon), what.substr(colon + 2)};
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A bad command line as one line in the words the tool has always used:
// "COMMAND: unknown option X", "unexpected argument X", "missing arguments",
// "--X needs a value", "--X given twice", "--X and --Y exclude each other",
// "--X <validator's reason>", else
// CLI11's own, with a pointer to the right --help.
int UsageFailure(const CLI::App& app, const CLI::ParseError& e) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    const CLI::App* command = chosen.empty() ? nullptr : chosen.back();
    std::vector<std::string> extra = command ? command->remaining() : std::vector<std::string>{};
    if (extra.empty()) extra = app.remaining();

    const std::string where = command ? command->get_name() + ": " : std::string();
    const std::string help =
        command ? " (see mavrel-calc " + command->get_name() + " --help)" : " (see mavrel-calc --help)";
    const auto [option, reason] = OptionAndReason(e.what());
    std::string what = e.what();
    if (!extra.empty()) {
        const std::string& first = extra.front();
        if (first.size() > 1 && first[0] == '-')
            what = "unknown option " + first;
        else if (!command)
            what = "unknown command " + first;
        else
            what = "unexpected argument " + first;
    } else if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        // A required option names itself ("--xlsx is required"); arguments do not.
        if (what.rfind("--", 0) != 0) what = command ? "missing arguments" : "missing command";
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && !option.empty()) {
        if (EndsWith(reason, " missing")) what = option + " needs a value";
        if (reason.rfind("At Most", 0) == 0) what = option + " given twice";
    } else if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
        // "--json excludes --csv"
        if (const std::size_t at = what.find(" excludes "); at != std::string::npos)
            what = what.substr(0, at) + " and " + what.substr(at + 10) + " exclude each other";
    } else if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr && !option.empty()) {
        what = option + " " + reason;
    }
    return Fail(ErrorKind::kBadInput, where + what + help);
}

int Run(int argc, char** argv) {
    CLI::App app("Evaluates MAVREL design and feed files without the windows. Output is UTF-8.", "mavrel-calc");
    app.set_version_flag("--version", std::string("mavrel-calc ") + MAVREL_VERSION);
    app.require_subcommand(1);
    // Commands take the footer that is set when they are added.
    const std::string exitStatus =
        "Exit status: 0 success, 1 file error, 2 bad command line, 3 no ration meets every limit (optimise\n"
        "prints the nearest; sweep: at a yield), 4 import-feeds refused every row, 5 the solver got no result\n"
        "(sweep: at a yield). Errors are one line on stderr.";
    app.footer(exitStatus);
    for (auto add : kCommands) add(app);
    app.footer("Run mavrel-calc COMMAND --help for the arguments of a command.\n" + exitStatus);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return Emit(app.help());  // the help of the command named, if any
    } catch (const CLI::CallForAllHelp&) {
        return Emit(app.help("", CLI::AppFormatMode::All));
    } catch (const CLI::CallForVersion& e) {
        return Emit(std::string(e.what()) + "\n");
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // a command failed and has said why
    } catch (const CLI::ParseError& e) {
        return UsageFailure(app, e);
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(ErrorKind::kUnreadable, std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail(ErrorKind::kUnreadable, "internal error");
    }
}
