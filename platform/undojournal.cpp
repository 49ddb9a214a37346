/*
 * Encodes the journal as the magic line followed by little-endian 64-bit fields: device, inode,
 * the existed flag, old size, range count, then each range's offset, length and bytes. An FNV-1a
 * checksum of everything before it comes last. Decoding checks the magic and the checksum first,
 * then reads every field through a bounds-checked Reader and rejects leftover bytes. ApplyUndo
 * overlays the decoded ranges onto bytes read from the target.
 */
#include "platform/undojournal.h"

#include <algorithm>

namespace mavrel {

namespace {

constexpr std::string_view kMagic = "MAVREL-UNDO-1\n";

void PutU64(std::string& out, std::uint64_t v) {
    // Least significant byte first: 0x0102 is written as 02 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// FNV-1a: enough to tell a whole journal from one cut off or scribbled on.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool u64(std::uint64_t& v) {
        // The code compares the bytes remaining rather than computing p_ plus n, so a huge length
        // from a damaged journal cannot wrap the sum.
        if (b_.size() - p_ < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[p_ + i])) << (8 * i);
        p_ += 8;
        return true;
    }
    bool bytes(std::uint64_t n, std::string& out) {
        if (b_.size() - p_ < n) return false;
        out.assign(b_.substr(p_, static_cast<std::size_t>(n)));
        p_ += static_cast<std::size_t>(n);
        return true;
    }
    bool atEnd() const { return p_ == b_.size(); }

private:
    std::string_view b_;
    std::size_t p_ = 0;
};

}  // namespace

std::string EncodeUndoJournal(const UndoJournal& j) {
    std::string out(kMagic);
    PutU64(out, j.device);
    PutU64(out, j.inode);
    PutU64(out, j.existed ? 1 : 0);
    PutU64(out, j.oldSize);
    PutU64(out, j.ranges.size());
    for (const UndoRange& r : j.ranges) {
        PutU64(out, r.offset);
        PutU64(out, r.bytes.size());
        out += r.bytes;
    }
    // The checksum covers the magic line as well.
    PutU64(out, Checksum(out));
    return out;
}

std::optional<UndoJournal> DecodeUndoJournal(std::string_view bytes) {
    if (bytes.size() < kMagic.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    // The size check above guarantees that the magic line and the 8 checksum bytes are present.
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader sum(bytes.substr(body.size()));
    std::uint64_t stored = 0;
    if (!sum.u64(stored) || stored != Checksum(body)) return std::nullopt;

    Reader r(body.substr(kMagic.size()));
    UndoJournal j;
    std::uint64_t existed = 0, count = 0;
    if (!r.u64(j.device) || !r.u64(j.inode) || !r.u64(existed) || !r.u64(j.oldSize) || !r.u64(count)) {
        return std::nullopt;
    }
    // A flag other than 0 or 1 rejects the journal.
    if (existed > 1) return std::nullopt;
    j.existed = existed == 1;
    for (std::uint64_t i = 0; i < count; ++i) {
        UndoRange range;
        std::uint64_t length = 0;
        if (!r.u64(range.offset) || !r.u64(length) || !r.bytes(length, range.bytes)) return std::nullopt;
        // An old byte lies inside the old file, or the journal is not ours.
        if (range.offset > j.oldSize || length > j.oldSize - range.offset) return std::nullopt;
        j.ranges.push_back(std::move(range));
    }
    // Bytes left after the last range reject the journal.
    if (!r.atEnd()) return std::nullopt;
    return j;
}

void ApplyUndo(const UndoJournal& j, std::uint64_t offset, std::string& window) {
    // When the save created the file, the old end is 0, so any window comes back empty.
    const std::uint64_t oldEnd = j.existed ? j.oldSize : 0;
    if (offset >= oldEnd) {
        window.clear();
        return;
    }
    // For example, with an old size of 100, a 30-byte window at offset 90 is cut to 10 bytes.
    if (window.size() > oldEnd - offset) window.resize(static_cast<std::size_t>(oldEnd - offset));
    const std::uint64_t end = offset + window.size();
    for (const UndoRange& r : j.ranges) {
        // For example, a window at offset 50 ending at 70 and a 20-byte range at 60 overlap from
        // 60 to 70. The range's first 10 bytes go to window index 10.
        const std::uint64_t from = std::max(offset, r.offset);
        const std::uint64_t to = std::min<std::uint64_t>(end, r.offset + r.bytes.size());
        if (from >= to) continue;
        std::copy_n(r.bytes.data() + (from - r.offset), to - from, window.data() + (from - offset));
    }
}

}  // namespace mavrel
