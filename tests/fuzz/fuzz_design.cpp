// The design file reader, and the undo copy that a killed save leaves beside
// it. Designs read from any bytes give finite numbers; a record decoded and
// encoded again is the same; an undo copy is taken only whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/rationedit.h"
#include "fuzz_check.h"
#include "platform/undojournal.h"
#include "shell/designfile.h"

using namespace mavrel;
using fuzz::Check;

namespace {

// In memory where possible: a file cut and rewritten on every input would
// make a disk file system flush it each time.
const std::string& ScratchFile() {
    static const std::string path = [] {
        std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/mavrel-fuzz-XXXXXX" : "/tmp/mavrel-fuzz-XXXXXX";
        Check(::mkdtemp(dir.data()) != nullptr, "scratch folder");
        static std::string made = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return dir + "/d.mvp";
    }();
    return path;
}

void CheckDesign(const Model& m) {
    const CowState& c = m.cow;
    for (double v : {c.BW, c.San, c.Milk, c.Fat, double(c.DG)}) fuzz::CheckFinite(v, "cow number finite");
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        for (double v : s.Values) fuzz::CheckFinite(v, "feed value finite");
        for (double v : {s.Amount, s.PackSize, s.PackPrice}) fuzz::CheckFinite(v, "ration number finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    for (std::size_t at = 0; at + kDesignRecordSize <= size; at += kDesignRecordSize) {
        const DesignRecord r = DecodeDesignRecord(bytes.substr(at, kDesignRecordSize));
        const DesignRecord again = DecodeDesignRecord(EncodeDesignRecord(r));
        Check(again.num == r.num, "record numbers survive encoding");
    }

    if (const auto j = DecodeUndoJournal(bytes)) {
        Check(EncodeUndoJournal(*j) == bytes, "an undo copy is read whole");
        std::string window(bytes.substr(0, std::min<std::size_t>(size, 4000)));
        ApplyUndo(*j, size % 97, window);
        Check(window.size() <= j->oldSize, "the old window ends at the old size");
    }

    {
        std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(size));
    }
    (void)ListDesignTitles(ScratchFile());
    auto m = std::make_unique<Model>();
    m->ActiveDesignFile = ScratchFile();
    for (int n : {1, 2, 1 + static_cast<int>(size % kDesignCount)}) {
        const Result<StoredDesign> d = ReadStoredDesign(m->ActiveDesignFile, n);
        if (!d) continue;
        ApplyDesign(*m, d->cow, d->ration);
        CheckDesign(*m);
    }
    return 0;
}
