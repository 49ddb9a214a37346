// The program's command line.
#include "shell/programargs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mavrel {
namespace {

using Action = ProgramArgs::Action;

TEST(ProgramArgs, FilesOptionsAndTheirOrder) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::vector<std::string> files;
    };
    // Version or help drops any files. A bad option still collects the files, and "--" ends option
    // parsing. A lone "-" is a file name, not an option.
    const std::vector<Case> cases = {
        {{}, Action::kRun, {}},
        {{"a.mvp"}, Action::kRun, {"a.mvp"}},
        {{"a.mvp", "b.mvf"}, Action::kRun, {"a.mvp", "b.mvf"}},
        {{"--version"}, Action::kVersion, {}},
        {{"a.mvp", "--help"}, Action::kHelp, {}},
        {{"-h"}, Action::kHelp, {}},
        {{"--bogus", "--version"}, Action::kVersion, {}},  // version or help wins over a bad option
        {{"--bogus", "a.mvp"}, Action::kBadUsage, {"a.mvp"}},
        {{"-x"}, Action::kBadUsage, {}},
        {{"--", "--version", "-x"}, Action::kRun, {"--version", "-x"}},
        {{"-"}, Action::kRun, {"-"}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const ProgramArgs p = ParseProgramArgs(c.args);
        EXPECT_EQ(p.action, c.action);
        // The file list is checked only for run and bad usage, since version and help discard it.
        if (c.action != Action::kVersion && c.action != Action::kHelp) {
            EXPECT_EQ(p.files, c.files);
        }
        // An error message is present exactly when the action is bad usage.
        EXPECT_EQ(p.error.empty(), c.action != Action::kBadUsage) << p.error;
    }
    // The exact text of the message shown for an unknown option.
    EXPECT_EQ(ParseProgramArgs({"--bogus"}).error, "mavrel: unknown option --bogus (see mavrel --help)");
}

}  // namespace
}  // namespace mavrel
