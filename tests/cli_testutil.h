// Running mavrel-calc as a separate process from a test: its exit status and
// everything it wrote on stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mavrel::clitest {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The argument quoted for /bin/sh.
inline std::string Quote(const std::string& a) {
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string Data(const std::string& name) { return std::string(MAVREL_TEST_DATA) + "/" + name; }

struct CalcRun {
    int status = -1;  // exit code; -1 when killed by a signal
    std::string out, err;
};

// A scratch folder per suite, removed with the suite.
class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/mavrel_clitest_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    static void TearDownTestSuite() { std::system(("rm -rf " + Quote(dir_)).c_str()); }

    static CalcRun Calc(const std::vector<std::string>& args) {
        const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
        std::string cmd = Quote(MAVREL_CALC_PATH);
        for (const std::string& a : args) cmd += " " + Quote(a);
        cmd += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
        const int rc = std::system(cmd.c_str());
        CalcRun r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // Lines of a text that ends with a line end.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(text.substr(start, nl - start));
        EXPECT_EQ(start, text.size()) << "output does not end with a line end";
        return lines;
    }

    static inline std::string dir_;
};

}  // namespace mavrel::clitest
