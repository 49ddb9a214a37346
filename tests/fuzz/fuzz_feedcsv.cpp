// The feed-table import (CSV and TSV from other programs). Whatever a file
// holds, the plan's feeds are finite and inside what the feed file holds, and
// the feed list they are applied to is written and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "feeds/feedimport.h"
#include "fuzz_check.h"
#include "shell/feedfile.h"

using namespace mavrel;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TextEncoding encodings[] = {TextEncoding::kAuto, TextEncoding::kUtf8, TextEncoding::kCp932};
    const Result<FeedSource> source = ReadFeedSource(bytes, encodings[size % 3]);
    if (!source) return 0;

    // A list that already holds a feed of a common name, for the name rules.
    auto m = std::make_unique<Model>();
    m->feeds[1].Name = "チモシー乾草";
    m->feeds[1].Values[kDM] = 88;
    FeedImportOptions options;
    options.basis = size % 2 == 0 ? ValueBasis::kFresh : ValueBasis::kDryMatter;
    const SameNamePolicy policies[] = {SameNamePolicy::kAppend, SameNamePolicy::kReplace, SameNamePolicy::kSkip};
    options.sameName = policies[(size / 2) % 3];

    const Result<FeedImportPlan> plan = PlanFeedImport(*source, MapHeadings(source->headings), options, m->feeds);
    if (!plan) return 0;
    (void)FeedImportReport(*plan);
    for (const ImportedFeed& f : plan->taken) {
        Check(f.number >= 1 && f.number <= kFeedCount, "a feed number of the list");
        for (double v : f.record.Values) fuzz::CheckFinite(v, "imported value finite");
    }
    Check(static_cast<bool>(ApplyFeedImport(*plan, *m)), "a fresh plan applies");
    Check(static_cast<bool>(ParseFeedFile(FormatFeedFile(m->feeds))), "the imported list saves and reads back");
    return 0;
}
