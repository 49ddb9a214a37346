// Parts of the program kept in loadable modules of their own, so that a
// start does not load the libraries behind them (the solver's, the workbook
// writer's) before the first window shows: each is loaded the first time it
// is used, once for the process, and stays loaded.
//
// A module FILE is looked up beside the running program (the build tree, a
// portable copy), then in the installed modules folder (lib/mavrel/ beside
// the program's bin/). Its entry is an extern "C" function without
// arguments that returns the module's table of functions; the table starts
// with a ModuleStamp, so that a module of another build is refused rather
// than called.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/result.h"

namespace mavrel {

struct ModuleStamp {
    const char* version;    // MAVREL_VERSION of the module's build
    std::size_t tableSize;  // sizeof the whole table
};

// The folders searched for a module, in order.
std::vector<std::string> ModuleFolders();

// The stamp at the head of the table that `entry` of module `file` returns.
// Errors name the module: kFileMissing (in none of ModuleFolders()),
// kUnreadable (the system's loader refused it, with its reason) and
// kBadFormat (no such entry, or the stamp is not this build's for a table of
// tableSize bytes).
Result<const ModuleStamp*> LoadModule(const std::string& file, const char* entry, std::size_t tableSize);

// The same, typed: Table is a standard-layout struct whose first member is
// its ModuleStamp.
template <class Table>
Result<const Table*> LoadModuleTable(const std::string& file, const char* entry) {
    Result<const ModuleStamp*> stamp = LoadModule(file, entry, sizeof(Table));
    if (!stamp) return stamp.error();
    return reinterpret_cast<const Table*>(*stamp);
}

}  // namespace mavrel
