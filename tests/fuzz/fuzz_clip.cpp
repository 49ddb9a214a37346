// The clip file reader: every cell read becomes a text, and a clip saved
// again reads back the same cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "fuzz_check.h"
#include "output/cliptable.h"
#include "platform/codepage.h"

using namespace mavrel;
using fuzz::Check;

namespace {

// Cells as one text; false when a text holds a double quote, which the file
// has no way to write.
bool Flatten(const ClipCells& c, std::string& out) {
    bool writable = true;
    auto add = [&](const ClipCell& cell) {
        const std::string* s = std::get_if<std::string>(&cell);
        Check(s != nullptr, "every cell read is a text");
        writable = writable && s->find('"') == std::string::npos;
        out += *s + '\x1f';
    };
    for (int k = 1; k <= kClipKinds; ++k)
        for (int r = 0; r < kClipRows; ++r)
            for (int n = 1; n <= kClipSlots; ++n) add(c.res(k, r, n));
    for (int i = 1; i <= kSlotCount; ++i) {
        const std::string& label = c.label[static_cast<std::size_t>(i)];
        writable = writable && label.find('"') == std::string::npos;
        out += label + '\x1f';
        for (int n = 1; n <= kClipSlots; ++n) add(c.amt(i, n));
    }
    return writable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = FromCp932(std::string_view(reinterpret_cast<const char*>(data), size));
    Result<ClipCells> read = ParseClipText(text);
    if (!read) return 0;
    ClipTable clip;
    clip.takeFileCells(std::move(*read));
    std::string cells;
    const bool writable = Flatten(clip.cells, cells);
    // What the window shows of it.
    for (int r = 0; r < kSlotCount; ++r)
        for (int col = 0; col <= kClipSlots; ++col) (void)clip.lowerText(r, col);
    (void)clip.clipboardText(true);
    const auto bytes = ToCp932(FormatClipText(clip.cells));
    if (!writable || !bytes) return 0;
    const Result<ClipCells> back = ParseClipText(FromCp932(*bytes));
    Check(static_cast<bool>(back), "the reader takes back what the writer wrote");
    std::string again;
    Flatten(*back, again);
    Check(again == cells, "cells survive a save");
    return 0;
}
