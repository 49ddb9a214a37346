// The edits of the design and the one rule of DesignUnsaved; the undo
// history over snapshots of the cow and the ration.
#include "engine/rationedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/edithistory.h"
#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

// The worked example (hay in 1, silage in 2, concentrate in 11) with a
// deleted feed's unit fields left in slot 5, and feeds 1..7 of the sample
// feed list.
std::unique_ptr<Model> WorkedExample() {
    auto m = std::make_unique<Model>();
    // From the cases below: slot 1 holds 8 kg, slot 2 holds 20 kg at 15 per kg, slot 11 has a unit
    // of 20 at 1000, and the cow gives 30 kg of milk.
    sample::PutWorkedExample(*m);
    return m;
}

// The cases trace the rule. Committing a value to a fed slot sets the flag even when the value is
// unchanged (8 again, or 1000 again). A whole cow, ration or amount table sets it only when
// something differs. Edits that touch only empty slots, the unit fields of unfed slots, the
// scratch slot or TakeOverPrices leave it at 0.
TEST(RationEdit, EachEditSetsTheUnsavedFlagByTheOneRule) {
    struct Case {
        const char* what;
        std::function<void(Model&)> edit;
        int unsaved;  // DesignUnsaved afterwards, from 0
    };
    const Case cases[] = {
        {"amount raised", [](Model& m) { SetAmount(m, 1, 9); }, 1},
        {"amount lowered", [](Model& m) { SetAmount(m, 1, 2); }, 1},
        {"amount lowered to 0", [](Model& m) { SetAmount(m, 1, 0); }, 1},
        {"the same amount committed again", [](Model& m) { SetAmount(m, 1, 8); }, 1},
        {"0 on an empty slot", [](Model& m) { SetAmount(m, 4, 0); }, 0},
        {"feed put into an empty slot", [](Model& m) { PutFeedInSlot(m, 5, 4); }, 1},
        {"feed put over a feed", [](Model& m) { PutFeedInSlot(m, 5, 1); }, 1},
        {"feed removed", [](Model& m) { RemoveFeed(m, 2); }, 1},
        {"feed removed from an empty slot", [](Model& m) { RemoveFeed(m, 5); }, 0},
        {"slot emptied", [](Model& m) { EmptySlot(m, 11); }, 1},
        {"empty slot emptied: only a deleted feed's unit fields go", [](Model& m) { EmptySlot(m, 5); }, 0},
        {"amounts of the basal ration cleared", [](Model& m) { ClearAmounts(m, 1, 10); }, 1},
        {"amounts of an unfed range cleared", [](Model& m) { ClearAmounts(m, 3, 10); }, 0},
        {"every feed removed", [](Model& m) { RemoveAllFeeds(m); }, 1},
        {"ration emptied", [](Model& m) { EmptyRation(m); }, 1},
        {"feed moved to an empty slot", [](Model& m) { MoveRationFeed(m, 2, 12); }, 1},
        {"a slot moved onto itself", [](Model& m) { MoveRationFeed(m, 2, 2); }, 0},
        {"unit price typed", [](Model& m) { SetPackFields(m, 11, 20, 1100); }, 1},
        {"the same unit price committed again", [](Model& m) { SetPackFields(m, 11, 20, 1000); }, 1},
        {"unit fields of unfed slots dropped", [](Model& m) { DropUnfedPackFields(m); }, 0},
        {"prices per kg taken over",
         [](Model& m) {
             m.ration[1].PackPrice = 47.25;  // typed before: 47.2 per kg after
             TakeOverPrices(m);
         },
         0},
        {"cow changed",
         [](Model& m) {
             // Only the milk changes, so SetCow sees a difference and sets the flag.
             CowState c = m.cow;
             c.Milk = 35;
             SetCow(m, c);
         },
         1},
        {"cow committed as it was (a box left untouched)", [](Model& m) { SetCow(m, CowState(m.cow)); }, 0},
        {"cow typed as the text it shows",
         [](Model& m) {
             // Storing the number parsed back from the shown text gives the state already held, so
             // SetCow finds nothing changed.
             CowState c = m.cow;
             StoreTypedCowNumber(c, kCowMilk, std::stod(CowNumberText(c, kCowMilk)));
             SetCow(m, c);
         },
         0},
        {"whole ration applied",
         [](Model& m) {
             RationTable r = m.ration;
             r[2].Amount = 25;
             ApplyRation(m, r);
         },
         1},
        {"whole ration applied unchanged", [](Model& m) { ApplyRation(m, RationTable(m.ration)); }, 0},
        {"amounts applied",
         [](Model& m) {
             RationAmounts a{};
             a[1] = 7.5;
             ApplyAmounts(m, a);
         },
         1},
        {"amounts applied unchanged",
         [](Model& m) {
             RationAmounts a{};
             for (int s = 1; s <= kSlotCount; ++s) a[static_cast<std::size_t>(s)] = m.ration[s].Amount;
             ApplyAmounts(m, a);
         },
         0},
        {"scratch copy for the feed display", [](Model& m) { CopySlotToScratch(m, 11); }, 0},
    };
    // Every case starts from a fresh worked example with the flag at 0, so no case sees another's
    // edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = WorkedExample();
        m->DesignUnsaved = 0;
        c.edit(*m);
        EXPECT_EQ(m->DesignUnsaved, c.unsaved);
    }
}

// Only ApplyDesign and MarkDesignSaved clear the flag. An edit that changes nothing leaves it as
// it was.
TEST(RationEdit, ReadingOrWritingADesignClearsTheFlagAndEditsNeverClearIt) {
    auto m = WorkedExample();
    m->DesignUnsaved = 1;
    SetAmount(*m, 4, 0);
    DropUnfedPackFields(*m);
    EXPECT_EQ(m->DesignUnsaved, 1) << "an edit that changes nothing keeps an unsaved design unsaved";

    const auto design = sample::Designs()[2];
    RationTable r;
    // Only the slots the design lists are filled, and every other slot of r stays a default
    // RationSlot.
    for (const auto& [slot, contents] : design.slots) r[slot] = contents;
    // ApplyDesign replaces every slot, so slot 5's leftover unit fields are dropped too.
    ApplyDesign(*m, design.cow, r);
    EXPECT_EQ(m->DesignUnsaved, 0);
    EXPECT_EQ(m->cow.Milk, 35);
    EXPECT_EQ(m->ration[12].Name, "大豆粕");
    EXPECT_TRUE(m->ration[5].Name.empty());
    EXPECT_EQ(m->ration[5].PackSize, 0) << "slots the design leaves empty are emptied";

    m->DesignUnsaved = 1;
    MarkDesignSaved(*m);
    EXPECT_EQ(m->DesignUnsaved, 0);
}

TEST(RationEdit, WhatEachEditWrites) {
    auto m = WorkedExample();
    // RemoveFeed clears the name, the values and the amount but keeps pack size 20 and pack price
    // 1000. EmptySlot clears those as well.
    ASSERT_TRUE(RemoveFeed(*m, 11));
    EXPECT_TRUE(m->ration[11].Name.empty());
    EXPECT_EQ(m->ration[11].Values[kDM], 0);
    EXPECT_EQ(m->ration[11].Values[kPrice], 0);
    EXPECT_EQ(m->ration[11].Amount, 0);
    EXPECT_EQ(m->ration[11].PackSize, 20) << "the grids' deletion keeps the unit fields";
    EXPECT_EQ(m->ration[11].PackPrice, 1000);

    // Moving slot 1 to the empty slot 20 carries the name and the amount and leaves slot 1 empty.
    const RationSlot hay = m->ration[1];
    ASSERT_TRUE(MoveRationFeed(*m, 1, 20));
    EXPECT_EQ(m->ration[20].Name, hay.Name);
    EXPECT_EQ(m->ration[20].Amount, hay.Amount);
    EXPECT_TRUE(m->ration[1].Name.empty());

    // The range 11..20 includes both ends, so the hay moved to 20 loses its amount.
    ClearAmounts(*m, 11, 20);
    EXPECT_EQ(m->ration[20].Amount, 0);
    EXPECT_EQ(m->ration[2].Amount, 20) << "the basal ration keeps its amounts";

    // New unit fields leave the price per kg at 15. TakeOverPrices then divides 95 by 10 to get
    // 9.5.
    ASSERT_TRUE(SetPackFields(*m, 2, 10, 95));
    EXPECT_EQ(m->ration[2].Values[kPrice], 15) << "taken over only when asked";
    TakeOverPrices(*m);
    EXPECT_EQ(m->ration[2].Values[kPrice], 9.5);

    // The array is indexed by slot number, with index 0 unused, so amounts[2] goes to slot 2.
    RationAmounts amounts{};
    amounts[2] = 12.5;
    amounts[20] = 3;
    ApplyAmounts(*m, amounts);
    EXPECT_EQ(m->ration[2].Amount, 12.5) << "by slot number";
    EXPECT_EQ(m->ration[20].Amount, 3);
    EXPECT_EQ(m->ration[11].Amount, 0);
    EXPECT_EQ(m->ration[20].Name, "チモシー乾草") << "the feeds stay";

    // The scratch slot 0 gets a copy of slot 2, and slot 2 keeps its feed.
    ASSERT_TRUE(CopySlotToScratch(*m, 2));
    EXPECT_EQ(m->ration[0].Name, m->ration[2].Name);
    EXPECT_EQ(m->ration[0].Values, m->ration[2].Values);

    // Slot numbers outside 1..20 change nothing.
    const RationTable before = m->ration;
    // The flag is reset to 0 so the check at the end shows that refused edits never set it.
    m->DesignUnsaved = 0;
    EXPECT_FALSE(SetAmount(*m, 0, 5));
    EXPECT_FALSE(SetAmount(*m, 21, 5));
    EXPECT_FALSE(RemoveFeed(*m, 0));
    EXPECT_FALSE(EmptySlot(*m, 21));
    EXPECT_FALSE(MoveRationFeed(*m, 2, 21));
    EXPECT_FALSE(SetPackFields(*m, -1, 1, 1));
    EXPECT_FALSE(PutFeedInSlot(*m, 1, 0));
    EXPECT_FALSE(CopySlotToScratch(*m, 21));
    for (int s = 0; s <= kSlotCount; ++s) {
        EXPECT_EQ(m->ration[s].Name, before[s].Name) << s;
        EXPECT_EQ(m->ration[s].Amount, before[s].Amount) << s;
    }
    EXPECT_EQ(m->DesignUnsaved, 0);
}

// DifferingParts returns a bit mask. Amounts and feed values count as the feed part. The pack
// price and the price per kg count as the price part. The cow and the flag have their own bits,
// and the scratch slot 0 is never compared.
TEST(EditHistory, SnapshotsTellWhichPartsDiffer) {
    struct Case {
        const char* what;
        std::function<void(Model&)> edit;
        unsigned parts;
    };
    const Case cases[] = {
        {"nothing", [](Model&) {}, 0},
        {"cow", [](Model& m) { m.cow.TMR = 1; }, kCowPart},
        {"amount", [](Model& m) { m.ration[1].Amount = 1; }, kFeedPart},
        {"feed value", [](Model& m) { m.ration[11].Values[kNDF] = 1; }, kFeedPart},
        {"unit price", [](Model& m) { m.ration[11].PackPrice = 1; }, kPricePart},
        {"price per kg", [](Model& m) { m.ration[11].Values[kPrice] = 1; }, kPricePart},
        {"flag", [](Model& m) { m.DesignUnsaved = 1; }, kUnsavedPart},
        {"scratch slot is not the design", [](Model& m) { m.ration[0].Name = "x"; }, 0},
        {"feed removed", [](Model& m) { RemoveFeed(m, 2); }, kFeedPart | kPricePart | kUnsavedPart},
    };
    // Each snapshot is taken from a fresh worked example, just before its one edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = WorkedExample();
        const DesignSnapshot before = TakeSnapshot(*m);
        c.edit(*m);
        EXPECT_EQ(DifferingParts(before, *m), c.parts);
    }
}

TEST(EditHistory, EditsAndADesignReadUndoneAndRedone) {
    auto m = WorkedExample();
    EditHistory h;
    DesignOrigin shown;  // what the caller shows beside the model
    // The snapshot is taken before the edit and holds the shown origin of that moment, so an undo
    // restores both the model and the origin.
    auto step = [&](const std::function<void(Model&)>& edit) {
        DesignSnapshot before = TakeSnapshot(*m, shown);
        edit(*m);
        h.record(std::move(before));
    };
    // The start is kept to compare against after every step has been undone.
    const DesignSnapshot start = TakeSnapshot(*m);
    step([](Model& m) { SetAmount(m, 1, 9); });
    step([](Model& m) { PutFeedInSlot(m, 5, 12); });
    const DesignSnapshot edited = TakeSnapshot(*m);
    const auto design = sample::Designs()[1];  // a dry cow
    RationTable r;
    for (const auto& [slot, contents] : design.slots) r[slot] = contents;
    const DesignOrigin two{2, "乾乳牛", "book.mvp"};
    step([&](Model& m) {
        ApplyDesign(m, design.cow, r);
        shown = two;
    });
    // ApplyDesign has already cleared the flag, and markSaved makes this place in the history the
    // saved one.
    h.markSaved();
    ASSERT_EQ(m->DesignUnsaved, 0);
    step([](Model& m) { RemoveFeed(m, 1); });
    ASSERT_EQ(h.undoSteps(), 4u);

    // Undoing the removal returns to the saved place, so the flag comes back as 0 and the origin
    // comes back as the design read.
    ASSERT_TRUE(h.undo(*m, shown));  // the removal
    EXPECT_EQ(m->ration[1].Name, "チモシー乾草");
    EXPECT_EQ(m->DesignUnsaved, 0) << "back to the design as read: saved";
    EXPECT_EQ(shown, two);
    // Undoing the read brings back the edited state together with its flag of 1 and the default
    // origin that was shown before the read.
    ASSERT_TRUE(h.undo(*m, shown));  // the read
    EXPECT_EQ(DifferingParts(edited, *m), 0u);
    EXPECT_EQ(m->DesignUnsaved, 1) << "the edits before the read were unsaved";
    EXPECT_EQ(shown, DesignOrigin{}) << "and came from no stored design";
    EXPECT_EQ(m->cow.Milk, 30);
    EXPECT_EQ(m->ration[12].Name, "大豆粕");
    // These two undos take back the put into slot 12 and the amount of 9.
    ASSERT_TRUE(h.undo(*m, shown));
    ASSERT_TRUE(h.undo(*m, shown));
    EXPECT_EQ(DifferingParts(start, *m), unsigned{kUnsavedPart}) << "the start is not the design read last";
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.undo(*m, shown));
    EXPECT_EQ(h.redoSteps(), 4u);

    // Redo replays the same four steps in order.
    ASSERT_TRUE(h.redo(*m, shown));
    ASSERT_TRUE(h.redo(*m, shown));
    EXPECT_EQ(DifferingParts(edited, *m), 0u);
    ASSERT_TRUE(h.redo(*m, shown));  // the read again
    EXPECT_EQ(m->cow.Milk, 0);
    EXPECT_EQ(m->cow.DairyStage, kDry);
    EXPECT_EQ(m->DesignUnsaved, 0);
    EXPECT_EQ(shown, two);

    // A new edit drops what could be redone.
    step([](Model& m) { SetAmount(m, 2, 1); });
    // After three redos, three steps could be undone, so the new edit makes four, and the fourth
    // redo is gone.
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo(*m, shown));
    EXPECT_EQ(h.undoSteps(), 4u);
}

// The state last read or written is a place in the history: undo and redo
// mark the design unsaved everywhere else, and a place out of reach (in
// redo steps dropped by a new edit, or forgotten) is never found again.
TEST(EditHistory, TheSavedStateIsAPlaceInTheHistory) {
    auto m = WorkedExample();
    EditHistory h;
    DesignOrigin shown;
    // Each call records one step that changes slot 2's amount. The worked example starts that
    // amount at 20.
    auto amount = [&](float kg) {
        DesignSnapshot before = TakeSnapshot(*m, shown);
        SetAmount(*m, 2, kg);
        h.record(std::move(before));
    };
    // The history starts with the current state as the saved place.
    EXPECT_TRUE(h.atSaved()) << "a history starts saved";
    amount(1);
    amount(2);
    // The model's flag and the history's saved place are set together here, at amount 2.
    MarkDesignSaved(*m);  // written here
    h.markSaved();
    amount(3);
    struct Move {
        bool undo;
        float amount;
        int unsaved;
    };
    // Undo goes 3, 2, 1, 20 and redo goes 1, 2, 3. Only amount 2, the place saved above, comes
    // back with the flag at 0.
    const Move moves[] = {{true, 2, 0}, {true, 1, 1}, {true, 20, 1}, {false, 1, 1}, {false, 2, 0}, {false, 3, 1}};
    for (const Move& mv : moves) {
        ASSERT_TRUE(mv.undo ? h.undo(*m, shown) : h.redo(*m, shown));
        EXPECT_EQ(m->ration[2].Amount, mv.amount);
        EXPECT_EQ(m->DesignUnsaved, mv.unsaved) << "at amount " << mv.amount;
    }

    // Back before the saved state, a new edit takes its place in the history.
    ASSERT_TRUE(h.undo(*m, shown));
    // Together with the undo above, this goes back from 3 to 1, before the saved place at 2. The
    // edits that follow then drop the redo steps that held it.
    ASSERT_TRUE(h.undo(*m, shown));
    amount(5);
    amount(6);
    ASSERT_TRUE(h.undo(*m, shown));
    EXPECT_EQ(m->ration[2].Amount, 5);
    EXPECT_EQ(m->DesignUnsaved, 1);

    // Saved, then forgotten behind a hundred newer steps.
    h.markSaved();
    // After saving at amount 5, 101 steps are recorded. Only the latest hundred are kept, so the
    // step back to 5 is forgotten, and no undo or redo reaches a saved state.
    for (int i = 0; i < 101; ++i) amount(static_cast<float>(10 + i));
    while (h.undo(*m, shown)) EXPECT_EQ(m->DesignUnsaved, 1);
    while (h.redo(*m, shown)) EXPECT_EQ(m->DesignUnsaved, 1);

    // Forgetting the steps keeps the current state saved only if it was.
    h.clear();
    // The current state, amount 110, was not the saved one, so clearing leaves the history
    // unsaved.
    EXPECT_FALSE(h.atSaved());
    h.markSaved();
    h.clear();
    EXPECT_TRUE(h.atSaved());
}

// Which numbers hold a single decides their text (3.8, not 3.79999995231628):
// the marks go with the edits and come back with undo.
TEST(EditHistory, SingleMarksFollowTheEditsAndTheirUndo) {
    // Three numbers are marked single, so their texts show the short forms. The steps below must
    // carry these marks into slots and back out with undo.
    auto m = WorkedExample();
    m->cow.Fat = 3.8f;
    m->cow.Single.set(kCowFat);
    m->ration[1].PackPrice = 36.3f;
    m->ration[1].Single.set(kPackPriceColumn);
    m->feeds[6].Values[kCP] = 0.7f;
    m->feeds[6].Single.set(kCP);
    EditHistory h;
    auto step = [&](const std::function<void(Model&)>& edit) {
        DesignSnapshot before = TakeSnapshot(*m);
        edit(*m);
        h.record(std::move(before));
    };
    step([](Model& m) { SetAmount(m, 2, 0.1f); });                            // the grid's amount: a single
    step([](Model& m) { SetPackFields(m, 1, m.ration[1].PackSize, 36.3); });  // confirmed as shown
    step([](Model& m) { PutFeedInSlot(m, 6, 12); });
    // The worked-out table copies every current amount, and only slot 2 gets 2/3, a double.
    RationAmounts worked{};
    for (int s = 1; s <= kSlotCount; ++s) worked[static_cast<std::size_t>(s)] = m->ration[s].Amount;
    worked[2] = 2.0 / 3;
    step([&](Model& m) { ApplyAmounts(m, worked); });  // worked out: a double
    CowState typed = m->cow;
    StoreTypedCowNumber(typed, kCowFat, 4.1);
    step([&](Model& m) { SetCow(m, typed); });

    // The typed 4.1 is stored as a double, and its text stays "4.1".
    EXPECT_EQ(CowNumberText(m->cow, kCowFat), "4.1");
    EXPECT_EQ(SlotNumberText(m->ration[2], kAmountColumn), "0.666666666666667");
    EXPECT_EQ(SlotNumberText(m->ration[1], kPackPriceColumn), "36.3");
    // Confirming 36.3 for the single-marked unit price keeps the single, so the text stays "36.3".
    EXPECT_EQ(m->ration[1].PackPrice, 36.3f) << "the single kept, not replaced by the typed double";
    EXPECT_EQ(SlotNumberText(m->ration[12], kCP), "0.7");
    DesignOrigin shown;
    // The two undos take back the cow and the amount table. The cow's fat returns to the single
    // 3.8, and slot 2 returns to the single 0.1f.
    ASSERT_TRUE(h.undo(*m, shown));
    ASSERT_TRUE(h.undo(*m, shown));
    EXPECT_EQ(CowNumberText(m->cow, kCowFat), "3.8");
    EXPECT_EQ(SlotNumberText(m->ration[2], kAmountColumn), "0.1");
    // This undo takes back the put of feed 6, so slot 12 is empty again. The redo below brings
    // back its CP together with the single mark.
    ASSERT_TRUE(h.undo(*m, shown));
    EXPECT_FALSE(m->ration[12].used());
    ASSERT_TRUE(h.redo(*m, shown));
    EXPECT_EQ(SlotNumberText(m->ration[12], kCP), "0.7");
}

// Slot 1's amount is set to 1, 2 and so on up to 130, one recorded step each.
TEST(EditHistory, KeepsTheLatestHundredSteps) {
    auto m = WorkedExample();
    EditHistory h;
    for (int i = 1; i <= 130; ++i) {
        DesignSnapshot before = TakeSnapshot(*m);
        SetAmount(*m, 1, i);
        h.record(std::move(before));
    }
    // The history holds kSteps steps, which the undo count below shows to be 100.
    EXPECT_EQ(h.undoSteps(), EditHistory::kSteps);
    int undone = 0;
    DesignOrigin shown;
    while (h.undo(*m, shown)) ++undone;
    EXPECT_EQ(undone, 100);
    // The 30 oldest steps are dropped, so the earliest state undo can reach is the amount 30 from
    // before edit 31.
    EXPECT_EQ(m->ration[1].Amount, 30) << "the state before edit 31, the oldest kept";
    h.clear();
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.canRedo());
}

}  // namespace
}  // namespace mavrel
