// Every edit of the design: the cow and ration slots 1..20 change only
// through these operations, whoever asks (the windows through their document,
// the optimiser, the importers, mavrel-calc), so that one rule keeps
// DesignUnsaved. None of them recalculates; the caller does.
//
// The rule (DesignUnsaved): an edit marks the design unsaved when it takes
// something into the ration (a feed, an amount above 0, a unit size or price)
// or changes what a design keeps of a slot: its feed, values and amount, and
// its unit size and price while the slot holds a feed (DM above 0). So
// removing a feed or lowering an amount marks it as adding one does, while
// tidying that changes nothing fed (unit fields of slots without a feed, the
// price per kg that follows the unit fields) leaves it alone. An edit of the
// cow marks it when the cow changes (a cow typed in is work to lose as much
// as a ration); one that leaves the cow as it was does not, since every cow
// entry event ends in an edit. Reading a design and writing one clear it;
// undo and redo set it by whether they reach the state last read or written
// (engine/edithistory.h).
#pragma once

#include <array>

#include "engine/model.h"

namespace mavrel {

// The record helpers below the edits: a slot's name and every number,
// unit fields included, set to empty and 0. No rule applied.
void EmptyRationSlot(RationSlot& s);

// Amount of slot `slot` (1..20) in kg per day, as the ration grid takes it:
// held in single precision (marked so in RationSlot::Single). False, with
// nothing changed, for another slot number.
bool SetAmount(Model& m, int slot, float amount);

// Ration slot `slot` (1..20) takes feed `feed` (1..300): name, the 12 values,
// Amount 0, PackSize 1 and PackPrice the feed's price per kg; whatever the
// slot held is replaced. False, with nothing changed, when a number is out of
// range or the feed is not selectable (FeedSelectable in engine/feedops.h).
bool PutFeedInSlot(Model& m, int feed, int slot);

// The feed leaves slot `slot` (1..20): empty name, 0 in the 13 columns; the
// unit size and price stay with the slot (the ration grids' deletion).
bool RemoveFeed(Model& m, int slot);
// Slot `slot` (1..20) emptied completely, unit fields included (the feed
// selection dialog's deletion).
bool EmptySlot(Model& m, int slot);
// Amounts of slots first..last (within 1..20) set to 0.
void ClearAmounts(Model& m, int first, int last);
// RemoveFeed on every slot 1..20.
void RemoveAllFeeds(Model& m);
// EmptySlot on every slot 1..20.
void EmptyRation(Model& m);
// Slots `from` and `to` (1..20) exchange everything they hold. False, with
// nothing changed, for a slot number out of range.
bool MoveRationFeed(Model& m, int from, int to);

// The whole cow; marks the design unsaved when it differs from the cow held.
void SetCow(Model& m, const CowState& cow);

// Slots 1..20 take those of `ration` at once (an importer's result); slot 0
// is left alone.
void ApplyRation(Model& m, const RationTable& ration);
// Amounts of slots 1..20 at once (an optimiser's result), kg per day by slot
// number; [0] is not used.
using RationAmounts = std::array<double, kSlotCount + 1>;
void ApplyAmounts(Model& m, const RationAmounts& amounts);

// A design read from the design file: the cow and slots 1..20 as given; the
// design is saved.
void ApplyDesign(Model& m, const CowState& cow, const RationTable& ration);
// A design was written: it is saved.
void MarkDesignSaved(Model& m);

// Unit size (kg) and unit price (yen) of slot `slot` (1..20) as typed; the
// price per kg is taken over later (TakeOverPrices). A field typed as the
// text it already shows keeps its stored value (StoreTypedPackField). False
// for another slot.
bool SetPackFields(Model& m, int slot, double packSize, double packPrice);
// Slots without a feed (DM not above 0) get unit size and price 0.
void DropUnfedPackFields(Model& m);
// Every slot 1..20 takes its price per kg from its unit fields.
void TakeOverPrices(Model& m);

// Scratch slot 0 holds a copy of slot `slot`'s name and values for the feed
// display. Not an edit of the design. False for another slot number.
bool CopySlotToScratch(Model& m, int slot);

}  // namespace mavrel
