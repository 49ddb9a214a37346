// Whole-file reading and crash-safe replacement of a file.
#pragma once

#include <string>
#include <string_view>

namespace mavrel {

// Outcome of a file operation; message is Japanese, for a message box.
struct IoResult {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
    static IoResult failure(std::string msg) { return {false, std::move(msg)}; }
};

bool FileExists(const std::string& path);

// Reads the whole file; fails on a missing or unreadable file.
IoResult ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to a temporary file in the same folder and renames it over
// path, so a failed write leaves the old file as it was.
IoResult ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace mavrel
