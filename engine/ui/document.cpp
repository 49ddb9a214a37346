/*
 * Routes every change of the design through one path. `edit` takes a snapshot and runs the core
 * edit. `finish` then compares the snapshot with the model, records an undo step, recalculates or
 * prices, and emits `changed` once through `announce`. `stepDepth_` gathers the edits between
 * `beginStep` and `endStep` into one recorded step. `announcing_` marks the time listeners run,
 * when edits do not record and undo and redo refuse to start.
 */
#include "engine/ui/document.h"

#include <utility>

#include "engine/calc.h"
#include "engine/rationedit.h"

namespace mavrel::ui {

Document::Document(Model& model, QObject* parent) : QObject(parent), m_(model) {}

Document::~Document() = default;

DesignOrigin Document::origin() const {
    return {windows_.ShownDesign, windows_.ShownDesignTitle, windows_.ShownDesignFile};
}

void Document::setOrigin(DesignOrigin origin) {
    windows_.ShownDesign = origin.number;
    windows_.ShownDesignTitle = std::move(origin.title);
    windows_.ShownDesignFile = std::move(origin.file);
}

// The snapshot must come before the core edit so that `finish` can tell which parts it changed; a
// core edit returning false leaves here, before any recording, recalculation or signal.
template <class Edit>
bool Document::edit(Refresh refresh, Edit&& coreEdit, Saves saves) {
    const DesignSnapshot before = snapshot();
    if (!coreEdit()) return false;
    // The rules a window applies as it shows a change are none of the
    // user's work: the change being shown decides whether the design is
    // unsaved (a design read stays saved).
    if (announcing_ > 0) m_.DesignUnsaved = before.DesignUnsaved;
    finish(before, refresh, true, saves);
    return true;
}

void Document::finish(const DesignSnapshot& before, Refresh refresh, bool record, Saves saves) {
    // The bits of the parts that differ between snapshot and model, origin included; the `Change`
    // values share these bits, so the mask converts directly, and Results (bit 4) comes only from
    // the refresh below.
    const unsigned parts = DifferingParts(before, m_, origin());
    // An edit made while the listeners refresh (a window applying its rules
    // as it shows the new state) belongs to the change being shown, and
    // inside a step the outermost step records.
    if (record && parts != 0 && stepDepth_ == 0 && announcing_ == 0) {
        history_.record(before);
        emit historyChanged();
    }
    // Marked after any recording, so a read counts as saved at the step it produces.
    if (saves == Saves::Yes) history_.markSaved();
    Changes what = Changes::fromInt(parts);
    // Recalculate and PriceAndShow add Results; Price does not. So an edit that changed nothing
    // still emits: Results alone after Recalculate, an empty set after Price.
    switch (refresh) {
        case Refresh::Recalculate:
            Recalculate(m_);
            what |= Change::Results;
            break;
        case Refresh::Price:
            ComputeDailyCost(m_);
            break;
        case Refresh::PriceAndShow:
            ComputeDailyCost(m_);
            what |= Change::Results;
            break;
    }
    announce(what);
}

void Document::announce(Changes what) {
    // A counter, so a listener's own edit, announced again inside this emit, leaves it above zero
    // until the outermost emit returns.
    ++announcing_;
    emit changed(what);
    --announcing_;
}

bool Document::setAmount(int slot, float amount) {
    return edit(Refresh::Recalculate, [&] { return SetAmount(m_, slot, amount); });
}

bool Document::putFeed(int feed, int slot) {
    return edit(Refresh::Recalculate, [&] { return PutFeedInSlot(m_, feed, slot); });
}

bool Document::removeFeed(int slot) {
    return edit(Refresh::Recalculate, [&] { return RemoveFeed(m_, slot); });
}

bool Document::emptySlot(int slot) {
    return edit(Refresh::Recalculate, [&] { return EmptySlot(m_, slot); });
}

void Document::clearAmounts(int firstSlot, int lastSlot) {
    edit(Refresh::Recalculate, [&] {
        ClearAmounts(m_, firstSlot, lastSlot);
        return true;
    });
}

void Document::removeAllFeeds() {
    edit(Refresh::Recalculate, [&] {
        RemoveAllFeeds(m_);
        return true;
    });
}

void Document::emptyRation() {
    edit(Refresh::Recalculate, [&] {
        EmptyRation(m_);
        return true;
    });
}

bool Document::moveFeed(int fromSlot, int toSlot) {
    return edit(Refresh::Recalculate, [&] { return MoveRationFeed(m_, fromSlot, toSlot); });
}

void Document::setCow(const CowState& cow) {
    edit(Refresh::Recalculate, [&] {
        SetCow(m_, cow);
        return true;
    });
}

// The origin is set inside the core edit so that the snapshot comparison sees it, and the recorded
// step restores the design shown together with the design.
void Document::readDesign(const CowState& cow, const RationTable& ration, const DesignOrigin& origin) {
    edit(
        Refresh::Recalculate,
        [&] {
            ApplyDesign(m_, cow, ration);
            setOrigin(origin);
            return true;
        },
        Saves::Yes);
}

void Document::applyRation(const RationTable& ration) {
    edit(Refresh::Recalculate, [&] {
        ApplyRation(m_, ration);
        return true;
    });
}

void Document::applyAmounts(const RationAmounts& amounts) {
    edit(Refresh::Recalculate, [&] {
        ApplyAmounts(m_, amounts);
        return true;
    });
}

bool Document::setPackFields(int slot, double packSize, double packPrice) {
    return edit(Refresh::Price, [&] { return SetPackFields(m_, slot, packSize, packPrice); });
}

void Document::dropUnfedPackFields() {
    edit(Refresh::Price, [&] {
        DropUnfedPackFields(m_);
        return true;
    });
}

void Document::takeOverPrices() {
    edit(Refresh::PriceAndShow, [&] {
        TakeOverPrices(m_);
        return true;
    });
}

void Document::designWritten(const DesignOrigin& origin) {
    // Compared before `setOrigin` overwrites it. No snapshot, recording or recalculation follows:
    // only the saved marks move, and Unsaved is announced every time.
    const bool another = !(origin == this->origin());
    MarkDesignSaved(m_);
    setOrigin(origin);
    history_.markSaved();
    announce(another ? Change::Unsaved | Change::Origin : Changes(Change::Unsaved));
}

bool Document::copySlotToScratch(int slot) { return CopySlotToScratch(m_, slot); }

void Document::startFromDefaults() { m_.applyCowDefaults(); }

void Document::recalculate() {
    Recalculate(m_);
    announce(Change::Results);
}

bool Document::undo() {
    // Refused while a step is open or listeners are running. `history_.undo` receives the current
    // origin and hands back the one to restore; `finish` is told not to record, so the undo adds
    // no step, and it announces whatever parts differ.
    if (stepDepth_ > 0 || announcing_ > 0) return false;
    const DesignSnapshot before = snapshot();
    DesignOrigin shown = origin();
    if (!history_.undo(m_, shown)) return false;
    setOrigin(std::move(shown));
    emit historyChanged();
    finish(before, Refresh::Recalculate, false);
    return true;
}

bool Document::redo() {
    if (stepDepth_ > 0 || announcing_ > 0) return false;
    const DesignSnapshot before = snapshot();
    DesignOrigin shown = origin();
    if (!history_.redo(m_, shown)) return false;
    setOrigin(std::move(shown));
    emit historyChanged();
    finish(before, Refresh::Recalculate, false);
    return true;
}

void Document::clearHistory() {
    // Emits only `historyChanged`, not `changed`, though DesignUnsaved may have changed here.
    MarkDesignSaved(m_);
    history_.clear();
    history_.markSaved();
    emit historyChanged();
}

void Document::beginStep() {
    // Only the outermost begin takes the snapshot; inner ones just deepen the count.
    if (stepDepth_++ == 0) stepStart_ = snapshot();
}

void Document::endStep() {
    // An end without a begin does nothing, and inner ends only count down. The outermost end
    // records the state from the outermost begin, and only if the design now differs from it. No
    // `changed` is emitted, since each edit inside announced itself.
    if (stepDepth_ == 0 || --stepDepth_ > 0) return;
    if (DifferingParts(stepStart_, m_, origin()) == 0) return;
    history_.record(stepStart_);
    emit historyChanged();
}

}  // namespace mavrel::ui
