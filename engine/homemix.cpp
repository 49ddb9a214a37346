/*
 * Turns the current ration into a home-mixed feed waiting in scratch record 0 for the feed editor.
 */
#include "engine/homemix.h"

#include "engine/calc.h"

namespace mavrel {

int FirstFreeFeedNumber(const FeedTable& feeds) {
    for (int k = 1; k <= kFeedCount; ++k)
        if (TrimTrailingBlanks(feeds[k].Name).empty()) return k;
    return 0;
}

void PrepareHomeMix(Model& m, int number) {
    // Without this the mix would describe the ration as last calculated.
    Recalculate(m);
    FeedRecord& scratch = m.feeds[0];
    scratch.Name.clear();
    scratch.Values.fill(0);
    scratch.Single.reset();
    scratch.Values[kFeedNumber] = number;
    for (int c = kDM; c <= kPrice; ++c) {
        scratch.Values[c] = m.mix[static_cast<std::size_t>(c)];
        // Marked single because the mix holds floats.
        scratch.Single.set(static_cast<std::size_t>(c));
    }
}

}  // namespace mavrel
