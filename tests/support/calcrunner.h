// Running mavrel-calc as a separate process from a test: its exit status and
// everything it wrote on stdout and stderr. Every command-line suite runs the
// program through RunCalc, so a change of how it is started (stdin, quoting,
// limits set in its shell) is made once.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace mavrel::clitest {

using testutil::Slurp;
using testutil::Spit;

// The argument quoted for /bin/sh.
std::string Quote(const std::string& a);

// A file of tests/data.
std::string Data(const std::string& name);

// The mavrel-calc of this build.
std::string CalcPath();

struct CalcRun {
    int status = -1;  // exit code; -1 when killed by a signal
    std::string out, err;
};

// Runs mavrel-calc with `args` and stdin from /dev/null; stdout and stderr
// pass through files in `dir`, which are removed afterwards. `before` runs
// first in the program's own shell (limits, the environment), e.g.
// "ulimit -f 1;".
CalcRun RunCalc(const std::vector<std::string>& args, const std::string& dir, const std::string& before = {});

// Lines of a text that ends with a line end (a missing last line end fails
// the test).
std::vector<std::string> Lines(const std::string& text);

// A scratch folder per suite, removed with the suite.
class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static CalcRun Calc(const std::vector<std::string>& args) { return RunCalc(args, dir_); }

    static inline std::string dir_;
};

}  // namespace mavrel::clitest
