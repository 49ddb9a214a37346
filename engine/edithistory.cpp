/*
 * Records states of a design for undo and redo. A DesignSnapshot copies the cow, ration slots
 * 1..kSlotCount, the unsaved flag and the origin, and PutBack writes them back. DifferingParts
 * reports as bit flags which of these parts changed. EditHistory keeps the undo steps in a deque
 * capped at kSteps and the redo steps in a list. It compares saved_ with position() to tell which
 * state is the saved one, and forgotten_ counts the steps dropped off the front.
 */
#include "engine/edithistory.h"

#include <utility>

namespace mavrel {

namespace {

bool SameFeed(const RationSlot& a, const RationSlot& b) {
    // Feed identity is the name, the amount and the values before kPrice; the price fields are
    // left to SamePrice so that the two changes are reported apart.
    if (a.Name != b.Name || a.Amount != b.Amount) return false;
    for (int c = kDM; c < kPrice; ++c)
        if (a.Values[c] != b.Values[c]) return false;
    return true;
}

bool SamePrice(const RationSlot& a, const RationSlot& b) {
    return a.PackSize == b.PackSize && a.PackPrice == b.PackPrice && a.Values[kPrice] == b.Values[kPrice];
}

}  // namespace

// Only the inputs are copied; results are recomputed from them.
DesignSnapshot TakeSnapshot(const Model& m, DesignOrigin origin) {
    DesignSnapshot s;
    s.origin = std::move(origin);
    s.cow = m.cow;
    for (int i = 1; i <= kSlotCount; ++i) s.ration[static_cast<std::size_t>(i)] = m.ration[i];
    s.DesignUnsaved = m.DesignUnsaved;
    return s;
}

void PutBack(Model& m, const DesignSnapshot& s) {
    m.cow = s.cow;
    for (int i = 1; i <= kSlotCount; ++i) m.ration[i] = s.ration[static_cast<std::size_t>(i)];
    m.DesignUnsaved = s.DesignUnsaved;
}

unsigned DifferingParts(const DesignSnapshot& before, const Model& now) {
    unsigned parts = 0;
    if (!(before.cow == now.cow)) parts |= kCowPart;
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& a = before.ration[static_cast<std::size_t>(i)];
        if (!SameFeed(a, now.ration[i])) parts |= kFeedPart;
        if (!SamePrice(a, now.ration[i])) parts |= kPricePart;
    }
    if (before.DesignUnsaved != now.DesignUnsaved) parts |= kUnsavedPart;
    return parts;
}

unsigned DifferingParts(const DesignSnapshot& before, const Model& now, const DesignOrigin& nowOrigin) {
    // Only this overload compares origins.
    return DifferingParts(before, now) | (before.origin == nowOrigin ? 0u : kOriginPart);
}

void EditHistory::record(DesignSnapshot before) {
    // The redo steps are another future: a saved state among them is gone.
    if (saved_ != kNowhere && saved_ > position()) saved_ = kNowhere;
    undo_.push_back(std::move(before));
    // Each step dropped past kSteps is counted in forgotten_.
    while (undo_.size() > kSteps) {
        undo_.pop_front();
        ++forgotten_;
    }
    redo_.clear();
}

bool EditHistory::undo(Model& m, DesignOrigin& origin) {
    if (undo_.empty()) return false;
    // The current state, with the caller's origin, goes to the opposite list before the stored
    // step is written back into the model and the origin.
    redo_.push_back(TakeSnapshot(m, std::move(origin)));
    PutBack(m, undo_.back());
    origin = std::move(undo_.back().origin);
    undo_.pop_back();
    // The restored step's own flag may be stale, so the flag is set again from the saved mark.
    settleUnsaved(m);
    return true;
}

bool EditHistory::redo(Model& m, DesignOrigin& origin) {
    if (redo_.empty()) return false;
    undo_.push_back(TakeSnapshot(m, std::move(origin)));
    PutBack(m, redo_.back());
    origin = std::move(redo_.back().origin);
    redo_.pop_back();
    settleUnsaved(m);
    return true;
}

// A step's own mark was right when it was taken; a read or a write since
// may have made another state the saved one.
void EditHistory::settleUnsaved(Model& m) const { m.DesignUnsaved = atSaved() ? 0 : 1; }

void EditHistory::markSaved() { saved_ = position(); }

void EditHistory::clear() {
    // The saved mark survives a clear only when the current state is the saved one.
    const bool saved = atSaved();
    undo_.clear();
    redo_.clear();
    forgotten_ = 0;
    saved_ = saved ? 0 : kNowhere;
}

}  // namespace mavrel
