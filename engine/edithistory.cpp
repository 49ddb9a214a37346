#include "engine/edithistory.h"

#include <utility>

namespace mavrel {

namespace {

bool SameFeed(const RationSlot& a, const RationSlot& b) {
    if (a.Name != b.Name || a.Amount != b.Amount) return false;
    for (int c = kDM; c < kPrice; ++c)
        if (a.Values[c] != b.Values[c]) return false;
    return true;
}

bool SamePrice(const RationSlot& a, const RationSlot& b) {
    return a.PackSize == b.PackSize && a.PackPrice == b.PackPrice && a.Values[kPrice] == b.Values[kPrice];
}

}  // namespace

DesignSnapshot TakeSnapshot(const Model& m) {
    DesignSnapshot s;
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

void EditHistory::record(DesignSnapshot before) {
    undo_.push_back(std::move(before));
    while (undo_.size() > kSteps) undo_.pop_front();
    redo_.clear();
}

bool EditHistory::undo(Model& m) {
    if (undo_.empty()) return false;
    redo_.push_back(TakeSnapshot(m));
    PutBack(m, undo_.back());
    undo_.pop_back();
    return true;
}

bool EditHistory::redo(Model& m) {
    if (redo_.empty()) return false;
    undo_.push_back(TakeSnapshot(m));
    PutBack(m, redo_.back());
    redo_.pop_back();
    return true;
}

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace mavrel
