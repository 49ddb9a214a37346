/*
 * Turns the argument list into one action and the files to open. Words not starting with '-' are
 * files, kept in their given order. --version and --help end the scan at once. After a full scan,
 * the first unknown option turns the result into kBadUsage with a message. The version and help
 * texts are fixed strings that end in a newline.
 */
#include "shell/programargs.h"

namespace mavrel {

ProgramArgs ParseProgramArgs(const std::vector<std::string>& args) {
    ProgramArgs out;
    std::string unknown;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        // "-" alone and an empty word are files, and after "--" every word is a file, "--help"
        // included.
        if (optionsEnded || a == "-" || a.empty() || a.front() != '-') {
            out.files.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--version") {
            out.action = ProgramArgs::Action::kVersion;
            // Returning here discards any unknown option seen earlier, so "-x --version" gives
            // kVersion, not kBadUsage.
            return out;
        } else if (a == "--help" || a == "-h") {
            out.action = ProgramArgs::Action::kHelp;
            return out;
        } else if (unknown.empty()) {
            unknown = a;
        }
    }
    if (!unknown.empty()) {
        out.action = ProgramArgs::Action::kBadUsage;
        out.error = "mavrel: unknown option " + unknown + " (see mavrel --help)";
    }
    return out;
}

std::string ProgramVersionText() { return std::string("mavrel ") + MAVREL_VERSION + "\n"; }

std::string ProgramHelpText() {
    return "usage: mavrel [FILE]\n"
           "Designs and checks the daily feed ration of one dairy cow.\n\n"
           "FILE  a design file (*.mvp), feed file (*.mvf) or clip file (*.mvc),\n"
           "      told apart by its contents and extension, opened at start-up\n\n"
           "  --version  print the version and exit\n"
           "  --help     print this help and exit\n";
}

}  // namespace mavrel
