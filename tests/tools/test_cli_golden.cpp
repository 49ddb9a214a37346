// mavrel-calc against committed outputs: each folder under tests/golden/cli is a
// case with `args` (one argument a line, @DATA@ standing for tests/data) and
// the exact bytes expected on stdout. Adding a case means adding a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/calcrunner.h"

namespace mavrel::clitest {
namespace {

std::vector<std::string> CaseArguments(const std::filesystem::path& file) {
    std::vector<std::string> args;
    std::istringstream lines(Slurp(file.string()));
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.find("@DATA@"); at != std::string::npos) line.replace(at, 6, MAVREL_TEST_DATA);
        args.push_back(line);
    }
    return args;
}

class Golden : public CliTest {};

TEST_F(Golden, OutputsMatchByteForByte) {
    std::vector<std::filesystem::path> cases;
    for (const auto& entry : std::filesystem::directory_iterator(MAVREL_CLI_GOLDEN_DIR))
        if (entry.is_directory()) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_GE(cases.size(), 2u) << "no cases under " << MAVREL_CLI_GOLDEN_DIR;
    for (const std::filesystem::path& c : cases) {
        SCOPED_TRACE(c.filename().string());
        const CalcRun r = Calc(CaseArguments(c / "args"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string expected = Slurp((c / "stdout").string());
        ASSERT_FALSE(expected.empty());
        if (r.out == expected) continue;
        // Point at the first difference rather than dumping kilobytes.
        const auto diff = std::mismatch(r.out.begin(), r.out.end(), expected.begin(), expected.end());
        const std::size_t at = static_cast<std::size_t>(diff.first - r.out.begin());
        const std::size_t from = at < 40 ? 0 : at - 40;
        ADD_FAILURE() << "first difference at byte " << at << "\n  got:      " << r.out.substr(from, 100)
                      << "\n  expected: " << expected.substr(from, 100);
    }
}

}  // namespace
}  // namespace mavrel::clitest
