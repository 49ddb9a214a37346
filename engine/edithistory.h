// Undo and redo of the design. The model is plain records, so the state an
// edit leaves behind is a copy of the cow, ration slots 1..20 and
// DesignUnsaved; undo puts the copy back. The history keeps the latest
// kSteps states and forgets older ones.
#pragma once

#include <array>
#include <cstddef>
#include <deque>

#include "engine/model.h"

namespace mavrel {

// The state of the design that edits change and undo puts back.
struct DesignSnapshot {
    CowState cow;
    std::array<RationSlot, kSlotCount + 1> ration;  // [0] unused: the scratch slot is not the design
    std::int16_t DesignUnsaved = 0;
};

DesignSnapshot TakeSnapshot(const Model& m);
// The cow, slots 1..20 and DesignUnsaved as the snapshot holds them.
void PutBack(Model& m, const DesignSnapshot& s);

// Parts of the design, as bits, for telling listeners what an edit changed.
enum DesignPart : unsigned {
    kCowPart = 1u << 0,      // CowState
    kFeedPart = 1u << 1,     // names, values 1..11 and amounts of slots 1..20
    kPricePart = 1u << 2,    // unit size, unit price and price per kg of slots 1..20
    kUnsavedPart = 1u << 3,  // DesignUnsaved
};
// The parts in which the model differs from the snapshot (0: none).
unsigned DifferingParts(const DesignSnapshot& before, const Model& now);

class EditHistory {
public:
    static constexpr std::size_t kSteps = 100;

    // `before` is the state an edit has just changed: it becomes the newest
    // undo step, the redo steps are dropped and the oldest step goes when
    // there are more than kSteps.
    void record(DesignSnapshot before);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

    // Puts back the state before the newest edit; the model's current state
    // becomes the newest redo step. False, with nothing changed, when there
    // is nothing to undo.
    bool undo(Model& m);
    // The reverse of the last undo.
    bool redo(Model& m);

    void clear();

private:
    std::deque<DesignSnapshot> undo_;
    std::deque<DesignSnapshot> redo_;
};

}  // namespace mavrel
