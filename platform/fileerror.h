// Low-level helpers shared by the file code (not for windows).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mavrel {

// Japanese reason for an errno value.
std::string ErrorReason(int error);
// Folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// Whether the folder that would hold path exists.
bool FolderExists(const std::string& path);
// Writes every byte (at offset, or at the file position when offset < 0);
// false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes, off_t offset);
// Reads up to limit bytes from the file position; false with errno set.
bool ReadAll(int fd, std::string& bytes, std::size_t limit);

// Reads up to length bytes at offset from fd, an open file of path, as they
// stood before a save of path that did not finish (see PatchFile); fewer at
// the end of the file. False with errno set.
bool ReadStable(int fd, const std::string& path, std::uint64_t offset, std::size_t length, std::string& out);

// The temporary files that saves of path made ("NAME.~PID-N.tmp" beside the
// file a link leads to), with the process that made each.
struct SaveLeftover {
    std::string path;
    long pid = 0;
};
std::vector<SaveLeftover> SaveLeftoversOf(const std::string& path);

}  // namespace mavrel
