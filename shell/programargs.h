// The program's command line: `mavrel [FILE...]`, `--version`, `--help`.
// Qt's own options are taken out by QApplication before the files are read;
// --version and --help are answered before any window system is needed.
#pragma once

#include <string>
#include <vector>

namespace mavrel {

struct ProgramArgs {
    enum class Action { kRun, kVersion, kHelp, kBadUsage };
    Action action = Action::kRun;
    std::vector<std::string> files;  // in the order given
    std::string error;               // kBadUsage: one line for stderr
};

// args without the program name. --version or --help anywhere before "--"
// wins; any other word starting with "-" (but "-" itself) is a bad usage;
// everything after "--" is a file.
ProgramArgs ParseProgramArgs(const std::vector<std::string>& args);

// "mavrel 1.0.0\n".
std::string ProgramVersionText();
std::string ProgramHelpText();

}  // namespace mavrel
