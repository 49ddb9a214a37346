// Whole-file reading and crash-safe replacement.
#include "platform/fileio.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::EntryCount;
using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;
namespace fs = std::filesystem;

// Each round replaces the file left by the previous round: first text with CR LF, then empty
// contents, then 100000 bytes. An entry count of one shows that no temporary file is left beside
// it.
TEST(SaveFile, ReplacesAndCreatesLeavingNoTemporaryFile) {
    ScratchDir dir;
    const std::string path = dir.file("a.txt");
    for (const std::string& bytes : {std::string("first\r\n"), std::string(), std::string(100000, 'x')}) {
        ASSERT_TRUE(SaveFile(path, bytes)) << bytes.size();
        const Result<std::string> back = ReadWholeFile(path);
        ASSERT_TRUE(back) << back.message();
        EXPECT_EQ(*back, bytes);
        EXPECT_EQ(EntryCount(dir.path()), 1);
    }
}

// The link's relative target resolves inside dir. SaveFile must write the file the link points at,
// not replace the link with a plain file.
TEST(SaveFile, WritesThroughALinkKeepingTheLink) {
    ScratchDir dir;
    Spit(dir.file("real.txt"), "old");
    fs::create_symlink("real.txt", dir.path() / "link.txt");
    ASSERT_TRUE(SaveFile(dir.file("link.txt"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(Slurp(dir.file("real.txt")), "new");
}

// The three failures are a missing parent folder, a directory standing at the path, and a write
// cut short by a size limit. Each must report kNotWritable, name the path, start with the fixed
// message prefix, and add no entries to the folder.
TEST(SaveFile, FailureKeepsTheOldFileAndNamesThePath) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "folder");
    Spit(dir.file("big.txt"), "old contents");
    struct Case {
        const char* what;
        std::string path;
        std::size_t sizeLimit;  // 0: none
    };
    const Case cases[] = {
        {"folder missing", dir.file("gone/a.txt"), 0},
        {"a folder in place of the file", dir.file("folder"), 0},
        {"disk full while writing", dir.file("big.txt"), 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = EntryCount(dir.path());
        Status r;
        {
            // The limit lives in an optional scoped to this block. It is set only for the case
            // that asks for one (0 means none) and is lifted before the checks below run.
            std::optional<testutil::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            r = SaveFile(c.path, std::string(5000, 'y'));
        }
        EXPECT_FALSE(r);
        EXPECT_EQ(r.kind(), ErrorKind::kNotWritable);
        EXPECT_NE(r.message().find(c.path), std::string::npos) << r.message();
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the prefix.
        EXPECT_EQ(r.message().rfind("ファイルに書き込めません", 0), 0u) << r.message();
        EXPECT_EQ(EntryCount(dir.path()), before);
    }
    // After the failed oversized write the old contents are still whole, and the directory was not
    // replaced.
    EXPECT_EQ(Slurp(dir.file("big.txt")), "old contents");
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
}

// A missing file and a missing parent folder both count as kFileMissing. A directory and a FIFO
// exist but cannot be read as files, so they are kUnreadable.
TEST(ReadWholeFile, FailsOnMissingFileFolderOrPipeSayingWhichKind) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);  // would block a plain open
    const struct {
        std::string path;
        ErrorKind kind;
    } cases[] = {
        {dir.file("none.txt"), ErrorKind::kFileMissing},
        {dir.file("gone/none.txt"), ErrorKind::kFileMissing},
        {dir.path().string(), ErrorKind::kUnreadable},
        {dir.file("pipe"), ErrorKind::kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<std::string> r = ReadWholeFile(c.path);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.kind(), c.kind);
        EXPECT_NE(r.message().find(c.path), std::string::npos);
    }
}

// FileExists is false for a missing path, a directory and an empty path. An existing empty file
// still counts.
TEST(FileExists, OnlyForFiles) {
    ScratchDir dir;
    Spit(dir.file("f"), "");
    EXPECT_TRUE(FileExists(dir.file("f")));
    EXPECT_FALSE(FileExists(dir.file("g")));
    EXPECT_FALSE(FileExists(dir.path().string()));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace mavrel
