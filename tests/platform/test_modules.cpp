// The loadable modules: found beside the program, refused with a message
// naming the module when missing or not of this build.
#include <gtest/gtest.h>

#include <string>

#include "output/workbookmodule.h"
#include "planning/lpsolvermodule.h"
#include "platform/modules.h"

using namespace mavrel;

// LoadModule must find each module of the build, resolve its entry, and return a stamp that
// carries the build's MAVREL_VERSION and the same table size as the caller's sizeof. The caller's
// sizeof and the stamp are compared for each module.
TEST(Modules, EveryModuleOfTheBuildLoadsWithItsStamp) {
    const struct {
        const char* file;
        const char* entry;
        std::size_t tableSize;
    } modules[] = {
        {planning::kLpSolverModuleFile, planning::kLpSolverModuleEntry, sizeof(planning::LpSolverModule)},
        {kWorkbookModuleFile, kWorkbookModuleEntry, sizeof(WorkbookModule)},
    };
    for (const auto& m : modules) {
        SCOPED_TRACE(m.file);
        const Result<const ModuleStamp*> stamp = LoadModule(m.file, m.entry, m.tableSize);
        ASSERT_TRUE(stamp) << stamp.message();
        EXPECT_STREQ((*stamp)->version, MAVREL_VERSION);
        EXPECT_EQ((*stamp)->tableSize, m.tableSize);
    }
}

// Exactly two search folders are expected. An unknown file is kFileMissing. A wrong entry name, a
// table size 8 bytes larger than the real one, or another module's entry are all kBadFormat. Every
// message must name the file.
TEST(Modules, AMissingOrForeignModuleIsRefusedByName) {
    const std::vector<std::string> folders = ModuleFolders();
    ASSERT_EQ(folders.size(), 2u);
    const struct {
        const char* file;
        const char* entry;
        std::size_t tableSize;
        ErrorKind kind;
    } cases[] = {
        {"mavrel-none.so", "mavrel_none_module", 16, ErrorKind::kFileMissing},
        {planning::kLpSolverModuleFile, "mavrel_none_module", sizeof(planning::LpSolverModule), ErrorKind::kBadFormat},
        {planning::kLpSolverModuleFile, planning::kLpSolverModuleEntry, sizeof(planning::LpSolverModule) + 8,
         ErrorKind::kBadFormat},
        {kWorkbookModuleFile, planning::kLpSolverModuleEntry, sizeof(planning::LpSolverModule), ErrorKind::kBadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.entry);
        const Result<const ModuleStamp*> stamp = LoadModule(c.file, c.entry, c.tableSize);
        ASSERT_FALSE(stamp);
        EXPECT_EQ(stamp.kind(), c.kind);
        EXPECT_NE(stamp.message().find(c.file), std::string::npos) << stamp.message();
        // Only a missing module must list every searched folder in its message; the format
        // refusals skip that check.
        if (c.kind != ErrorKind::kFileMissing) continue;
        for (const std::string& folder : folders) {
            EXPECT_NE(stamp.message().find(folder), std::string::npos) << stamp.message();
        }
    }
}
