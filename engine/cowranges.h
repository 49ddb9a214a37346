// What the cow entry takes for each number of the cow, in one table: the
// main window's cow strip, the cow settings dialog, the settings dialog, the
// reading of the settings file and the checks of a design file (windows and
// mavrel-calc) all go by it, and their tooltips are written from it.
//
// Each field has two rules. `typed`: what Enter in the main window's box
// commits at once. `kept`: what every other way keeps, leaving a box, a
// dialog's OK and the settings file. They differ on purpose where the cow
// strip has always let Enter go further (a body weight up to 800 kg stays
// only when Enter committed it) and in whether the text "0" or an empty box
// passes.
#pragma once

#include <string>
#include <string_view>

namespace mavrel {

// The entry fields, in the order of the cow strip and the cow dialogs.
enum CowEntryField : int { kEntryBW, kEntrySan, kEntryMilk, kEntryFat, kEntryDafter, kCowEntryFieldCount };

struct CowEntryRule {
    double low = 0;
    bool lowIncluded = true;
    double high = 0;
    bool highIncluded = true;
    bool zeroText = false;  // the text "0" passes besides the range

    // `v` is the number of the text (its leading numeric part, 0 for none);
    // `textIsZero`: the whole text is "0".
    bool passes(double v, bool textIsZero) const;
};

struct CowEntryRange {
    const char* name;  // "体重"
    const char* unit;  // "kg"
    bool whole;        // the box takes digits only
    CowEntryRule typed;
    CowEntryRule kept;
};

const CowEntryRange& CowRange(CowEntryField f);

enum class CowEntry { kTyped, kKept };

// Whether the text of a box passes the rule.
bool CowTextPasses(CowEntryField f, CowEntry how, std::string_view text);

// Whether a stored value is one the kept rule gives (0 counting as the text
// "0"): what the settings file keeps of its default cow.
bool CowValueKept(CowEntryField f, double v);
// Whether a stored value is one some way of entering gives (either rule, 0
// counting as the text "0"): a design file holding another was not written
// by the cow entry.
bool CowValueEnterable(CowEntryField f, double v);
// The range of CowValueEnterable in words, "150～800" or "0 以上 25 未満".
std::string CowEnterableRangeText(CowEntryField f);

// The tooltip of a box, from the table: with `enterCommits` (the cow strip)
// the typed range and where leaving keeps less, "150–800 kg (移動時 700 まで)";
// otherwise the kept range, "150–700 kg".
std::string CowRangeTip(CowEntryField f, bool enterCommits);

}  // namespace mavrel
