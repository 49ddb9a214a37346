// A ration kept as one home-mixed feed of the feed list: the mixture of the
// current ration goes into the feed editor's scratch record under the first
// free feed number.
#pragma once

#include "engine/model.h"

namespace mavrel {

// The first feed number (1..300) whose name has nothing but blanks, or 0 when
// the list is full. A blank-named record counts as free even when it still
// holds values.
int FirstFreeFeedNumber(const FeedTable& feeds);

// Recalculates so that MixComposition describes the current ration, then
// fills scratch record 0: empty name, FeedNumber `number`, values 1..12 from
// the mixture in single precision.
void PrepareHomeMix(Model& m, int number);

}  // namespace mavrel
