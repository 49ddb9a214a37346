// What this test process has loaded, for the tests of what a start loads and
// what waits for its first use.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace mavrel::testutil {

// Whether a file whose path contains `name` is mapped into this process.
inline bool LoadedInThisProcess(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

}  // namespace mavrel::testutil
