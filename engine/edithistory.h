// Undo and redo of the design. The model is plain records, so the state an
// edit leaves behind is a copy of the cow, ration slots 1..20, DesignUnsaved
// and the stored design it came from; undo puts the copy back. The history
// keeps the latest kSteps states and forgets older ones, and it knows the
// state last read or written ("saved here"), so that DesignUnsaved follows
// undo and redo truthfully.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>

#include "engine/model.h"

namespace mavrel {

// The stored design the shown one was last read as or written as: the main
// window's caption and the exports name it, and the windows that keep
// settings per design go by it. Number 0: none.
struct DesignOrigin {
    int number = 0;  // 1..300
    std::string title;
    std::string file;  // the design file the number belongs to
    bool operator==(const DesignOrigin&) const = default;
};

// The state of the design that edits change and undo puts back.
struct DesignSnapshot {
    CowState cow;
    std::array<RationSlot, kSlotCount + 1> ration;  // [0] unused: the scratch slot is not the design
    std::int16_t DesignUnsaved = 0;
    DesignOrigin origin;  // not in the model: whoever shows it keeps it
};

// The model's part of the design with the origin given.
DesignSnapshot TakeSnapshot(const Model& m, DesignOrigin origin = {});
// The cow, slots 1..20 and DesignUnsaved as the snapshot holds them.
void PutBack(Model& m, const DesignSnapshot& s);

// Parts of the design, as bits, for telling listeners what an edit changed.
enum DesignPart : unsigned {
    kCowPart = 1u << 0,      // CowState
    kFeedPart = 1u << 1,     // names, values 1..11 and amounts of slots 1..20
    kPricePart = 1u << 2,    // unit size, unit price and price per kg of slots 1..20
    kUnsavedPart = 1u << 3,  // DesignUnsaved
    kOriginPart = 1u << 5,   // DesignOrigin (bit 4 is the document's)
};
// The parts in which the model differs from the snapshot (0: none); the
// origin is not compared.
unsigned DifferingParts(const DesignSnapshot& before, const Model& now);
// The same with the origin shown now compared too.
unsigned DifferingParts(const DesignSnapshot& before, const Model& now, const DesignOrigin& nowOrigin);

class EditHistory {
public:
    static constexpr std::size_t kSteps = 100;

    // `before` is the state an edit has just changed: it becomes the newest
    // undo step, the redo steps are dropped (a saved state among them with
    // them) and the oldest step goes when there are more than kSteps.
    void record(DesignSnapshot before);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

    // Puts back the state before the newest edit into the model and
    // `origin`; the current state (the model with `origin`) becomes the
    // newest redo step. DesignUnsaved is then 0 exactly when the state put
    // back is the saved one (markSaved). False, with nothing changed, when
    // there is nothing to undo.
    bool undo(Model& m, DesignOrigin& origin);
    // The reverse of the last undo, by the same rule.
    bool redo(Model& m, DesignOrigin& origin);

    // The current state was read or written: it is the saved one, and no
    // other state is any more. A new history starts saved at its start.
    void markSaved();
    // Whether the current state is the saved one.
    bool atSaved() const { return saved_ == position(); }

    // Forgets every step; the current state stays saved if it was.
    void clear();

private:
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    // The current state's place, counted from the first state ever
    // recorded, so that forgotten steps do not move it.
    std::size_t position() const { return forgotten_ + undo_.size(); }
    void settleUnsaved(Model& m) const;

    std::deque<DesignSnapshot> undo_;
    std::deque<DesignSnapshot> redo_;
    std::size_t forgotten_ = 0;
    std::size_t saved_ = 0;  // kNowhere: the saved state is out of reach
};

}  // namespace mavrel
