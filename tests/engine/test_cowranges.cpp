// The one table of what the cow entry takes: the two rules per field (Enter
// in the main window, and every other way), the values a design or settings
// file may hold, and the tooltips written from the table.
#include <gtest/gtest.h>

#include "engine/cowranges.h"

namespace mavrel {
namespace {

TEST(CowRanges, TextsPassByTheirFieldAndWay) {
    struct Case {
        CowEntryField field;
        const char* text;
        bool typed, kept;
    };
    const Case cases[] = {
        {kEntryBW, "150", true, true},       {kEntryBW, "149", false, false},  {kEntryBW, "700", true, true},
        {kEntryBW, "750", true, false},  // Enter in the main window goes further
        {kEntryBW, "800", true, false},      {kEntryBW, "801", false, false},  {kEntrySan, "24", true, true},
        {kEntrySan, "25", false, false},     {kEntrySan, "0", false, true},    {kEntrySan, "", false, false},
        {kEntryMilk, "70", true, true},      {kEntryMilk, "71", false, false}, {kEntryMilk, "0", true, true},
        {kEntryMilk, "", false, false},  // empty is not the text "0"
        {kEntryMilk, "00", false, false},    {kEntryFat, "4.25", true, true},  {kEntryFat, "5", true, true},
        {kEntryFat, "5.1", false, false},    {kEntryFat, "0", true, true},     {kEntryDafter, "100", true, true},
        {kEntryDafter, "101", false, false}, {kEntryDafter, "45", true, true}, {kEntryDafter, "0", true, true},
        {kEntryDafter, "", false, true},  // leaving an empty box keeps day 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CowRange(c.field).name << " \"" << c.text << "\"");
        EXPECT_EQ(CowTextPasses(c.field, CowEntry::kTyped, c.text), c.typed);
        EXPECT_EQ(CowTextPasses(c.field, CowEntry::kKept, c.text), c.kept);
    }
}

TEST(CowRanges, StoredValuesAndTheirRanges) {
    struct Case {
        CowEntryField field;
        double value;
        bool kept, enterable;
    };
    const Case cases[] = {
        {kEntryBW, 700, true, true},   {kEntryBW, 750, false, true},    {kEntryBW, 0, false, false},
        {kEntrySan, 0, true, true},    {kEntrySan, 24.5, true, true},   {kEntrySan, 25, false, false},
        {kEntryMilk, 0, true, true},   {kEntryMilk, -1, false, false},  {kEntryFat, 5.5, false, false},
        {kEntryDafter, 0, true, true}, {kEntryDafter, 100, true, true}, {kEntryDafter, 101, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CowRange(c.field).name << " " << c.value);
        EXPECT_EQ(CowValueKept(c.field, c.value), c.kept);
        EXPECT_EQ(CowValueEnterable(c.field, c.value), c.enterable);
    }
    const std::pair<CowEntryField, const char*> words[] = {{kEntryBW, "150～800"},
                                                           {kEntrySan, "0 以上 25 未満"},
                                                           {kEntryMilk, "0～70"},
                                                           {kEntryFat, "0～5"},
                                                           {kEntryDafter, "0～100"}};
    for (const auto& [field, text] : words) EXPECT_EQ(CowEnterableRangeText(field), text);
}

TEST(CowRanges, TooltipsComeFromTheTable) {
    struct Case {
        CowEntryField field;
        const char* strip;   // where Enter commits at once
        const char* dialog;  // where what is kept is all there is
    };
    const Case cases[] = {
        {kEntryBW, "150–800 kg (移動時 700 まで)", "150–700 kg"},
        {kEntrySan, "1–24 産", "0–24 産"},
        {kEntryMilk, "0–70 kg", "0–70 kg"},
        {kEntryFat, "0–5 %", "0–5 %"},
        {kEntryDafter, "0–100 日", "0–100 日"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CowRangeTip(c.field, true), c.strip);
        EXPECT_EQ(CowRangeTip(c.field, false), c.dialog);
    }
}

}  // namespace
}  // namespace mavrel
