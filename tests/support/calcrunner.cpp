/*
 * Starts mavrel-calc through /bin/sh with std::system and collects its exit status, stdout and
 * stderr for the command-line tests. RunCalc builds one shell line: the caller's prefix, then exec
 * of the quoted program path and arguments, with both streams sent to files in the given folder,
 * which are read back and deleted. CliTest makes one mkdtemp folder before a suite's tests run and
 * removes it afterwards, so every Calc call in that suite shares it.
 */
#include "tests/support/calcrunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace mavrel::clitest {

std::string Quote(const std::string& a) {
    std::string q = "'";
    // Each quote closes the quoted run, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Data(const std::string& name) { return std::string(MAVREL_TEST_DATA) + "/" + name; }

std::string CalcPath() { return MAVREL_CALC_PATH; }

CalcRun RunCalc(const std::vector<std::string>& args, const std::string& dir, const std::string& before) {
    const std::string out = dir + "/stdout", err = dir + "/stderr";
    std::string cmd = before + " exec " + Quote(CalcPath());
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    const int rc = std::system(cmd.c_str());
    CalcRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::filesystem::remove(err, ec);
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "output does not end with a line end";
    return lines;
}

void CliTest::SetUpTestSuite() {
    char tmpl[] = "/tmp/mavrel_clitest_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
}

void CliTest::TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace mavrel::clitest
