// The undo copy that an in-place write (PatchFile in platform/fileio.h) keeps
// beside its target while it writes: the bytes it is about to overwrite and
// the old size. A save killed half-way leaves it behind; readers then see the
// file as it was before that save, and the next save puts those bytes back.
// Not for windows; shared by fileio.cpp and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavrel {

struct UndoRange {
    std::uint64_t offset = 0;
    std::string bytes;  // the old contents at offset
};

struct UndoJournal {
    std::uint64_t device = 0;  // the target's file identity, so that a journal
    std::uint64_t inode = 0;   // never applies to a file put there since
    bool existed = true;       // false: the save created the file
    std::uint64_t oldSize = 0;
    std::vector<UndoRange> ranges;
};

std::string EncodeUndoJournal(const UndoJournal& j);
// Nothing unless bytes are one whole journal (its checksum holds): a journal
// cut off while it was written never reached the target.
std::optional<UndoJournal> DecodeUndoJournal(std::string_view bytes);

// Puts the old contents into window, a copy of the target's bytes from
// offset on, and cuts it at the old size.
void ApplyUndo(const UndoJournal& j, std::uint64_t offset, std::string& window);

}  // namespace mavrel
