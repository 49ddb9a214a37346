/*
 * Holds one table of entry rules per cow field and answers every question about cow entry from it.
 * A rule is a low and a high bound, each included or not, plus whether the text "0" passes
 * besides. Text checks pick the typed or the kept rule, while stored-value checks treat 0 as the
 * text "0". The range texts and tooltips are written from the same rules, with whole-number fields
 * showing excluded bounds as the nearest whole number inside.
 */
#include "engine/cowranges.h"

#include <algorithm>

#include "platform/numtext.h"

namespace mavrel {

namespace {

// Rows follow the CowEntryField order, since CowRange indexes the table by the field.
constexpr CowEntryRange kRanges[kCowEntryFieldCount] = {
    // name, unit, whole; typed {low, included, high, included, "0"}; kept
    {"体重", "kg", true, {150, true, 800, true, false}, {150, true, 700, true, false}},
    {"産歴", "産", true, {0, false, 25, false, false}, {0, false, 25, false, true}},
    {"乳量", "kg", true, {0, false, 70, true, true}, {0, false, 70, true, true}},
    {"乳脂率", "%", false, {0, false, 5, true, true}, {0, false, 5, true, true}},
    {"分娩後", "日", true, {0, false, 100, true, true}, {0, true, 100, true, false}},
};

// The least and the most a rule lets through, as a person would say them:
// a whole-number box below 25 takes 24 at most.
double LeastShown(const CowEntryRange& r, const CowEntryRule& rule) {
    // A San rule, low 0 excluded but with "0" allowed, shows 0; a whole-number field with an
    // excluded low of 150 would show 151.
    if (rule.lowIncluded || (rule.zeroText && rule.low == 0) || !r.whole) return rule.low;
    return rule.low + 1;
}

double MostShown(const CowEntryRange& r, const CowEntryRule& rule) {
    // San's excluded high of 25 shows as 24; Fat is not whole and shows 5.
    return rule.highIncluded || !r.whole ? rule.high : rule.high - 1;
}

}  // namespace

bool CowEntryRule::passes(double v, bool textIsZero) const {
    // The text "0" passes even where 0 lies outside the bounds.
    if (zeroText && textIsZero) return true;
    const bool aboveLow = lowIncluded ? v >= low : v > low;
    const bool belowHigh = highIncluded ? v <= high : v < high;
    return aboveLow && belowHigh;
}

const CowEntryRange& CowRange(CowEntryField f) { return kRanges[f]; }

bool CowTextPasses(CowEntryField f, CowEntry how, std::string_view text) {
    const CowEntryRange& r = CowRange(f);
    return (how == CowEntry::kTyped ? r.typed : r.kept).passes(NumericValue(text), text == "0");
}

bool CowValueKept(CowEntryField f, double v) { return CowRange(f).kept.passes(v, v == 0); }

bool CowValueEnterable(CowEntryField f, double v) {
    const CowEntryRange& r = CowRange(f);
    return r.typed.passes(v, v == 0) || r.kept.passes(v, v == 0);
}

std::string CowEnterableRangeText(CowEntryField f) {
    const CowEntryRange& r = CowRange(f);
    // A rule that lets "0" pass stretches the low end to 0.
    auto low = [](const CowEntryRule& rule) { return rule.zeroText ? std::min(rule.low, 0.0) : rule.low; };
    const double least = std::min(low(r.typed), low(r.kept));
    const double most = std::max(r.typed.high, r.kept.high);
    const bool mostIncluded =
        (r.typed.high == most && r.typed.highIncluded) || (r.kept.high == most && r.kept.highIncluded);
    // BW: typed 150..800 and kept 150..700 give "150～800"; San, whose high of 25 is excluded in
    // both rules, gives "0 以上 25 未満".
    if (mostIncluded) return PlainDouble(least) + "～" + PlainDouble(most);
    return PlainDouble(least) + " 以上 " + PlainDouble(most) + " 未満";
}

std::string CowRangeTip(CowEntryField f, bool enterCommits) {
    const CowEntryRange& r = CowRange(f);
    const CowEntryRule& shown = enterCommits ? r.typed : r.kept;
    std::string tip = PlainDouble(LeastShown(r, shown)) + "–" + PlainDouble(MostShown(r, shown)) + " " + r.unit;
    // For BW: "150–800 kg", then " (移動時 700 まで)" because leaving the box keeps 700 at most.
    if (enterCommits && MostShown(r, r.kept) != MostShown(r, r.typed))
        tip += " (移動時 " + PlainDouble(MostShown(r, r.kept)) + " まで)";
    return tip;
}

}  // namespace mavrel
