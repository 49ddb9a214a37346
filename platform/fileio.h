// Whole-file reading and the one safe way of saving a file.
//
// Every save of the program goes through SaveFile (the whole file replaced:
// settings, feed and clip files) or PatchFile (records written in place: the
// design file). Both
//  - refuse a target the user may not write, or one that carries no write bit
//    for anyone: a protection that holds even for root, as in editors; and
//    one that is not a regular file (a pipe, a socket, a device);
//  - first clear away what a save of the same target left when it was killed
//    (its temporary files "NAME.~PID-N.tmp"), and leave none behind, also
//    when they report a failure;
//  - check open, write, fsync, close and rename, and report any failure with
//    a Japanese message that names the file and the reason, the old file
//    left as it was.
// A killed save leaves the target reading as either the old or the new
// contents.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace mavrel {

bool FileExists(const std::string& path);

// The whole file. Failures: kFileMissing (nothing at path), kUnreadable (a
// folder, a pipe or device, no permission, a read error), with the message
// "ファイルを開けません: PATH (REASON)" or "ファイルを読み込めません: PATH (REASON)".
Result<std::string> ReadWholeFile(const std::string& path);

// Replaces path with bytes: written to a temporary file in the same folder,
// flushed to disk and renamed over path, so that the file is always either
// the old or the new one. A link is followed and kept; the old file's mode,
// owner and group are kept (the owner and group as far as the process may
// give them). Failures: kNotWritable, message "ファイルに書き込めません: PATH (REASON)".
Status SaveFile(const std::string& path, std::string_view bytes);
// Replaces path as SaveFile does, with what write puts into the temporary
// file beside the target (so the file is built on the target's disk, and
// the next save of the target removes it when the process was killed).
// write gets the file open for writing, and its name for a library that
// opens files by name; it returns why it failed (Japanese), empty when it
// did not. Failures as SaveFile's, with that reason.
using TempFileWriter = std::function<std::string(int fd, const std::string& tempPath)>;
Status SaveFileWith(const std::string& path, const TempFileWriter& write);

// Bytes to write at an offset of a file.
struct FilePatch {
    std::uint64_t offset = 0;
    std::string bytes;
};
// Writes that are flushed to disk together, before the next step begins.
using PatchStep = std::vector<FilePatch>;

// Writes into path in place (created when missing; never shortened), step by
// step, each step flushed (fsync) before the next, so that the caller decides
// what a crash may leave: the part that makes a record count goes last.
// planSteps is given the file's size before the save. While it writes, an
// undo copy of the bytes it overwrites stands beside the file, so that a save
// killed at any moment reads back as the old file (the readers look through
// the copy: ReadStable in platform/fileerror.h) and is restored at the next
// save; a failed save is undone at once. Where the folder
// allows no new file, the steps are written without that copy. Failures as
// SaveFile's.
Status PatchFile(const std::string& path,
                 const std::function<std::vector<PatchStep>(std::uint64_t oldSize)>& planSteps);

}  // namespace mavrel
