#include "engine/rationedit.h"

#include <algorithm>
#include <utility>

#include "engine/feedops.h"
#include "engine/rationprices.h"

namespace mavrel {

namespace {

bool IsSlotNumber(int s) { return s >= 1 && s <= kSlotCount; }

bool Fed(const RationSlot& s) { return s.Values[kDM] > 0; }

// Whether two states of a slot are the same design: feed, values and amount,
// and the unit fields while either holds a feed. The price per kg follows
// the unit fields, so it does not count by itself.
bool SameDesignSlot(const RationSlot& a, const RationSlot& b) {
    if (a.Name != b.Name || a.Amount != b.Amount) return false;
    for (int c = kDM; c < kPrice; ++c)
        if (a.Values[c] != b.Values[c]) return false;
    if (!Fed(a) && !Fed(b)) return true;
    return a.PackSize == b.PackSize && a.PackPrice == b.PackPrice;
}

// Runs `edit` on the ration and applies the one rule of DesignUnsaved.
// `takesIn`: the edit puts something into the ration, which marks the design
// even when the ration holds that already (an amount committed again).
template <class Edit>
void EditRation(Model& m, bool takesIn, Edit&& edit) {
    const RationTable before = m.ration;
    std::forward<Edit>(edit)();
    bool changed = false;
    for (int s = 1; s <= kSlotCount && !changed; ++s) changed = !SameDesignSlot(before[s], m.ration[s]);
    if (takesIn || changed) m.DesignUnsaved = 1;
}

void RemoveFeedRecord(RationSlot& s) {
    s.Name.clear();
    s.Values.fill(0);
    s.Amount = 0;
    for (int c = 0; c <= kAmountColumn; ++c) s.Single.reset(static_cast<std::size_t>(c));
}

}  // namespace

void EmptyRationSlot(RationSlot& s) { s = RationSlot{}; }

bool SetAmount(Model& m, int slot, float amount) {
    if (!IsSlotNumber(slot)) return false;
    EditRation(m, amount > 0, [&] {
        m.ration[slot].Amount = amount;
        m.ration[slot].Single.set(kAmountColumn);
    });
    return true;
}

bool PutFeedInSlot(Model& m, int feed, int slot) {
    if (!IsSlotNumber(slot) || !FeedSelectable(m, feed)) return false;
    EditRation(m, true, [&] {
        const FeedRecord& f = m.feeds[feed];
        RationSlot& s = m.ration[slot];
        s.Name = f.Name;
        s.Values = f.Values;
        s.Values[kFeedNumber] = 0;
        s.Amount = 0;
        s.PackSize = 1;
        s.PackPrice = f.Values[kPrice];
        // The values keep the precision they have in the feed list.
        s.Single.reset();
        for (int c = kDM; c <= kPrice; ++c)
            s.Single[static_cast<std::size_t>(c)] = f.Single[static_cast<std::size_t>(c)];
        s.Single[kPackPriceColumn] = f.Single[kPrice];
    });
    return true;
}

bool RemoveFeed(Model& m, int slot) {
    if (!IsSlotNumber(slot)) return false;
    EditRation(m, false, [&] { RemoveFeedRecord(m.ration[slot]); });
    return true;
}

bool EmptySlot(Model& m, int slot) {
    if (!IsSlotNumber(slot)) return false;
    EditRation(m, false, [&] { EmptyRationSlot(m.ration[slot]); });
    return true;
}

void ClearAmounts(Model& m, int first, int last) {
    EditRation(m, false, [&] {
        for (int s = std::max(first, 1); s <= std::min(last, kSlotCount); ++s) m.ration[s].Amount = 0;
    });
}

void RemoveAllFeeds(Model& m) {
    EditRation(m, false, [&] {
        for (int s = 1; s <= kSlotCount; ++s) RemoveFeedRecord(m.ration[s]);
    });
}

void EmptyRation(Model& m) {
    EditRation(m, false, [&] {
        for (int s = 1; s <= kSlotCount; ++s) EmptyRationSlot(m.ration[s]);
    });
}

bool MoveRationFeed(Model& m, int from, int to) {
    if (!IsSlotNumber(from) || !IsSlotNumber(to)) return false;
    EditRation(m, false, [&] { std::swap(m.ration[from], m.ration[to]); });
    return true;
}

void SetCow(Model& m, const CowState& cow) {
    if (m.cow == cow) return;
    m.cow = cow;
    m.DesignUnsaved = 1;
}

void ApplyRation(Model& m, const RationTable& ration) {
    EditRation(m, false, [&] {
        for (int s = 1; s <= kSlotCount; ++s) m.ration[s] = ration[s];
    });
}

void ApplyAmounts(Model& m, const RationAmounts& amounts) {
    EditRation(m, false, [&] {
        for (int s = 1; s <= kSlotCount; ++s) {
            // A worked-out amount is a double; a kept one stays what it was.
            const double a = amounts[static_cast<std::size_t>(s)];
            if (m.ration[s].Amount == a) continue;
            m.ration[s].Amount = a;
            m.ration[s].Single.reset(kAmountColumn);
        }
    });
}

void ApplyDesign(Model& m, const CowState& cow, const RationTable& ration) {
    m.cow = cow;
    for (int s = 1; s <= kSlotCount; ++s) m.ration[s] = ration[s];
    MarkDesignSaved(m);
}

void MarkDesignSaved(Model& m) { m.DesignUnsaved = 0; }

bool SetPackFields(Model& m, int slot, double packSize, double packPrice) {
    if (!IsSlotNumber(slot)) return false;
    EditRation(m, true, [&] {
        StoreTypedPackField(m.ration[slot], kPackSizeColumn, packSize);
        StoreTypedPackField(m.ration[slot], kPackPriceColumn, packPrice);
    });
    return true;
}

void DropUnfedPackFields(Model& m) {
    EditRation(m, false, [&] { ClearUnfedPackFields(m.ration); });
}

void TakeOverPrices(Model& m) {
    EditRation(m, false, [&] { TakeOverPackPrices(m.ration); });
}

bool CopySlotToScratch(Model& m, int slot) {
    if (!IsSlotNumber(slot)) return false;
    m.ration[0].Name = m.ration[slot].Name;
    m.ration[0].Values = m.ration[slot].Values;
    m.ration[0].Single = m.ration[slot].Single;
    return true;
}

}  // namespace mavrel
