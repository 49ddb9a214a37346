// Low-level helpers shared by the file code (not for windows).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace mavrel
