/*
 * Finds the document's LeastCostLimits child, creating it on first use, so every caller shares one
 * record.
 */
#include "planning/ui/lclimits.h"

#include "engine/ui/document.h"

namespace mavrel::ui {

LeastCostLimits& LeastCostLimits::of(Document& doc) {
    auto* found = doc.findChild<LeastCostLimits*>(QString(), Qt::FindDirectChildrenOnly);
    if (!found) found = new LeastCostLimits(&doc);
    return *found;
}

}  // namespace mavrel::ui
