// The feed composition file reader. Whatever it reads is finite and inside
// the single-precision range, and what the writer makes of it reads back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "platform/codepage.h"
#include "shell/feedfile.h"

using namespace mavrel;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<FeedTable> table = ParseFeedFile(bytes);
    if (!table) return 0;
    bool savable = true;
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = (*table)[i];
        if (!f.used()) continue;
        for (double v : f.Values) fuzz::CheckFinite(v, "feed value finite");
        // The writer refuses these names (nothing written); see WriteFeedList.
        if (f.Values[kDM] > 0 && (f.Name.find('"') != std::string::npos || !FitsCp932(f.Name))) savable = false;
    }
    if (!savable) return 0;

    const std::string written = FormatFeedFile(*table);
    const Result<FeedTable> back = ParseFeedFile(written);
    Check(static_cast<bool>(back), "the reader takes back what the writer wrote");
    int j = 1;
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = (*table)[i];
        if (!f.used() || !(f.Values[kDM] > 0)) continue;
        const FeedRecord& b = (*back)[j++];
        Check(b.Name == f.Name, "names survive a save");
        for (int k = kDM; k <= kPrice; ++k) Check(fuzz::Close(b.Values[k], f.Values[k]), "values survive a save");
    }
    Check(j > kFeedCount || !(*back)[j].used(), "no record more than written");
    return 0;
}
