#include "engine/ui/document.h"

#include "engine/calc.h"
#include "engine/rationedit.h"

namespace mavrel::ui {

Document::Document(Model& model, QObject* parent) : QObject(parent), m_(model) {}

Document::~Document() = default;

template <class Edit>
bool Document::edit(Refresh refresh, Edit&& coreEdit) {
    const DesignSnapshot before = TakeSnapshot(m_);
    if (!coreEdit()) return false;
    finish(before, refresh, true);
    return true;
}

void Document::finish(const DesignSnapshot& before, Refresh refresh, bool record) {
    const unsigned parts = DifferingParts(before, m_);
    // An edit made while the listeners refresh (a window applying its rules
    // as it shows the new state) belongs to the change being shown, and
    // inside a step the outermost step records.
    if (record && parts != 0 && stepDepth_ == 0 && announcing_ == 0) {
        history_.record(before);
        emit historyChanged();
    }
    Changes what = Changes::fromInt(parts);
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

void Document::readDesign(const CowState& cow, const RationTable& ration) {
    edit(Refresh::Recalculate, [&] {
        ApplyDesign(m_, cow, ration);
        return true;
    });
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

void Document::designWritten() {
    MarkDesignSaved(m_);
    announce(Change::Unsaved);
}

bool Document::copySlotToScratch(int slot) { return CopySlotToScratch(m_, slot); }

void Document::startFromDefaults() { m_.applyCowDefaults(); }

void Document::recalculate() {
    Recalculate(m_);
    announce(Change::Results);
}

bool Document::undo() {
    if (stepDepth_ > 0 || announcing_ > 0) return false;
    const DesignSnapshot before = TakeSnapshot(m_);
    if (!history_.undo(m_)) return false;
    emit historyChanged();
    finish(before, Refresh::Recalculate, false);
    return true;
}

bool Document::redo() {
    if (stepDepth_ > 0 || announcing_ > 0) return false;
    const DesignSnapshot before = TakeSnapshot(m_);
    if (!history_.redo(m_)) return false;
    emit historyChanged();
    finish(before, Refresh::Recalculate, false);
    return true;
}

void Document::clearHistory() {
    history_.clear();
    emit historyChanged();
}

void Document::beginStep() {
    if (stepDepth_++ == 0) stepStart_ = TakeSnapshot(m_);
}

void Document::endStep() {
    if (stepDepth_ == 0 || --stepDepth_ > 0) return;
    if (DifferingParts(stepStart_, m_) == 0) return;
    history_.record(stepStart_);
    emit historyChanged();
}

}  // namespace mavrel::ui
