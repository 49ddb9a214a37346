/*
 * Checks a problem by gathering findings in a Collector, in a fixed order: the cow, nutrient and
 * ratio ranges, slots and groups, the feed count, and whether any candidate is free. Deeper checks
 * on the formulation run only when none of the number checks found a fault. Price warnings come
 * last. A stable sort then puts errors ahead of warnings and keeps each finding's position within
 * its severity. groupError is public, so a group can be judged the same way outside checkProblem.
 */
#include "planning/checks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "planning/formulation.h"
#include "platform/numtext.h"

namespace mavrel::planning {

namespace {

std::string number(double v, std::string_view pattern = {}) { return messageNumber(v, pattern); }

// Findings keep the order in which they were added; checkProblem compares findings.size() before
// and after a step to learn whether that step found anything.
struct Collector {
    std::vector<Finding> findings;
    void error(FieldRef field, std::string message) {
        findings.push_back({Severity::kError, field, std::move(message)});
    }
    void warning(FieldRef field, std::string message) {
        findings.push_back({Severity::kWarning, field, std::move(message)});
    }
};

// A min and max pair: numbers within the limit's scale, min not above max.
void checkRange(Collector& out, FieldRef field, const std::string& name, const LimitRange& r, const char* unit,
                const LimitScale& scale) {
    // Each end is optional and skipped when absent. An end gets at most one error, the first that
    // applies: not a number, negative, or outside the scale.
    for (const auto* end : {&r.min, &r.max}) {
        if (!*end) continue;
        const char* which = end == &r.min ? "下限" : "上限";
        if (!std::isfinite(**end))
            out.error(field, name + " の" + which + "が数ではありません。");
        else if (**end < 0)
            out.error(field, name + " の" + which + " " + number(**end) + unit + " が負です。");
        else if (!scale.holds(**end))
            out.error(field, name + " の" + which + " " + number(**end) + unit + " は範囲外です。" +
                                 limitScaleText(scale, unit) + " にしてください。");
    }
    // The ends are compared only when both are finite, so a NaN end gives one error and not two.
    // For example, min 12 and max 10 yields "下限 12% が上限 10% を超えています".
    if (r.min && r.max && std::isfinite(*r.min) && std::isfinite(*r.max) && *r.min > *r.max)
        out.error(field,
                  name + " の下限 " + number(*r.min) + unit + " が上限 " + number(*r.max) + unit + " を超えています。");
}

void checkSlots(Collector& out, const Problem& p) {
    for (int i = 1; i <= kSlotCount; ++i) {
        // Only variable slots are checked; fixed and empty slots have no limit that the solver
        // uses.
        if (!p.isVariable(i)) continue;
        const SlotLimit& s = p.slots[static_cast<std::size_t>(i)].limit;
        const FieldRef field{FieldKind::kSlot, i};
        const std::string name = "スロット " + slotLabel(p, i);
        checkRange(out, field, name, {s.minKg, s.maxKg}, " kg", kSlotKgScale);
        // The "use at least" amount is compared with the max only when it lies within the scale,
        // so a slot gets at most one error for it.
        if (s.minIfUsedKg && !kSlotKgScale.holds(*s.minIfUsedKg))
            out.error(field, name + " の「使うなら最低」" + number(*s.minIfUsedKg) + " kg が正しくありません。" +
                                 limitScaleText(kSlotKgScale, " kg") + " にしてください。");
        else if (s.minIfUsedKg && s.maxKg && *s.minIfUsedKg > *s.maxKg)
            out.error(field, name + " の「使うなら最低」" + number(*s.minIfUsedKg) + " kg が上限 " + number(*s.maxKg) +
                                 " kg を超えています。");
    }
}

}  // namespace

std::optional<std::string> groupError(const GroupLimit& g, const std::vector<GroupLimit>& all,
                                      const std::function<bool(int)>& isCandidate) {
    const std::string name = "群「" + g.name + "」";
    // Only the first fault is returned. The empty name is tested before duplicates, so two unnamed
    // groups report the missing name. The count includes g itself, so more than 1 means another
    // group shares its name.
    if (g.name.empty()) return std::string("名前のない群があります。群には名前を付けてください。");
    if (std::count_if(all.begin(), all.end(), [&g](const GroupLimit& o) { return o.name == g.name; }) > 1)
        return name + " が二つあります。群の名前は重ならないようにしてください。";
    if (g.slots.empty()) return name + " にスロットがありません。";
    for (int slot : g.slots) {
        // The range test comes before isCandidate, so isCandidate only sees slots 1..20. An empty
        // isCandidate skips the feed test.
        if (slot < 1 || slot > kSlotCount)
            return name + " のスロット " + std::to_string(slot) + " はありません (1 から 20)。";
        if (std::count(g.slots.begin(), g.slots.end(), slot) > 1)
            return name + " にスロット " + std::to_string(slot) + " が二度あります。";
        if (isCandidate && !isCandidate(slot))
            return name + " のスロット " + FormatPattern(slot, "00") + " に飼料がありません。";
    }
    bool any = false;
    for (GroupMeasure m : kGroupMeasures) {
        const LimitRange r = groupRange(g, m);
        const std::string unit = m == GroupMeasure::kPercentDM ? "% DM" : " " + groupUnit(m);
        for (const auto* end : {&r.min, &r.max}) {
            if (!*end) continue;
            any = true;
            if (!std::isfinite(**end) || **end < 0)
                return name + " の" + (end == &r.min ? "下限" : "上限") + "が正しくありません。";
            // Percent-of-DM limits use the group percent scale; every other measure uses the slot
            // kg scale.
            const LimitScale& scale = m == GroupMeasure::kPercentDM ? kGroupPercentScale : kSlotKgScale;
            if (!scale.holds(**end))
                return name + " の" + (end == &r.min ? "下限" : "上限") + " " + number(**end) + unit +
                       " は範囲外です。" + limitScaleText(scale, unit) + " にしてください。";
        }
        // Both ends here already passed the finite and non-negative tests, so they can be compared
        // directly.
        if (r.min && r.max && *r.min > *r.max)
            return name + " の下限 " + number(*r.min) + unit + " が上限 " + number(*r.max) + unit + " を超えています。";
    }
    if (!any) return name + " に下限も上限もありません。";
    return std::nullopt;
}

namespace {

void checkGroups(Collector& out, const Problem& p) {
    for (std::size_t g = 0; g < p.groups.size(); ++g) {
        // Slot indices are 1-based and match p.slots directly; groupError checks the range before
        // calling this.
        const auto isCandidate = [&p](int slot) { return p.slots[static_cast<std::size_t>(slot)].isFeed; };
        if (auto message = groupError(p.groups[g], p.groups, isCandidate))
            out.error({FieldKind::kGroup, static_cast<int>(g)}, *message);
    }
}

}  // namespace

bool hasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::kError; });
}

std::vector<Finding> checkProblem(const Problem& p) {
    Collector out;
    const FieldRef cow{FieldKind::kCow, 0};
    // The message depends on body weight: a positive weight means some other cow value is not a
    // number; otherwise the weight itself is missing.
    const bool cowUsable = cowIsUsable(p.cow);
    if (!cowUsable)
        out.error(cow, p.cow.BW > 0 ? "牛の乳量・乳脂率などに数でない値があり、要求量を計算できません。"
                                    : "体重が 0 です。牛の体重を入れてください。");

    // Any finding from the range checks clears rangesValid, which keeps formulate from running on
    // bad numbers. A limit on a nutrient whose requirement is not above 0 (NaN included) is an
    // error only when the cow is usable.
    bool rangesValid = true;
    for (int n = nDM; n <= nP; ++n) {
        const LimitRange r = nutrientLimit(p.limits, n);
        const std::size_t before = out.findings.size();
        checkRange(out, {FieldKind::kNutrient, n}, limitName(LimitKind::kNutrient, n), r, "%", kNutrientLimitScale);
        rangesValid = rangesValid && out.findings.size() == before;
        const double req = p.requirement[static_cast<std::size_t>(n)];
        if (cowUsable && (r.min || r.max) && !(req > 0))
            out.error({FieldKind::kNutrient, n},
                      limitName(LimitKind::kNutrient, n) + " の要求量が 0 なので、要求量に対する制限を使えません。");
    }
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const std::size_t before = out.findings.size();
        // The ratio kRatioNR has no unit; the other ratios are shown in percent. Each ratio has
        // its own scale.
        checkRange(out, {FieldKind::kRatio, r}, limitName(LimitKind::kRatio, r), ratioLimit(p.limits, r),
                   r == kRatioNR ? "" : "%", kRatioLimitScales[static_cast<std::size_t>(r)]);
        rangesValid = rangesValid && out.findings.size() == before;
    }
    {
        // Slots and groups share one before-count: a finding from either one clears rangesValid.
        const std::size_t before = out.findings.size();
        checkSlots(out, p);
        checkGroups(out, p);
        rangesValid = rangesValid && out.findings.size() == before;
    }

    const FieldRef maxFeeds{FieldKind::kMaxFeeds, 0};
    if (p.limits.maxFeeds) {
        const int k = *p.limits.maxFeeds;
        const int kept = keptFeedCount(p);
        // An out-of-scale max clears rangesValid. Kept feeds above a valid max give an error but
        // leave rangesValid set.
        if (!kMaxFeedsScale.holds(k)) {
            out.error(maxFeeds, "飼料数の上限は " + limitScaleText(kMaxFeedsScale) + " にしてください。");
            rangesValid = false;
        } else if (kept > k) {
            out.error(maxFeeds, "固定した飼料だけで " + std::to_string(kept) + " 種類あり、飼料数の上限 " +
                                    std::to_string(k) + " を超えています。");
        }
    }

    bool anyVariable = false;
    for (int i = 1; i <= kSlotCount; ++i) anyVariable = anyVariable || p.isVariable(i);
    if (!anyVariable)
        out.error({FieldKind::kSlot, 0},
                  "量を決める候補の飼料がありません。飼料をスロットに入れ、「自由」にしてください。");

    // What the kept amounts and the slots' minimums already supply.
    if (cowUsable && rangesValid && anyVariable) {
        const Formulation f = formulate(p);
        for (const Constraint& c : f.constraints) {
            if (c.kind != LimitKind::kNutrient) continue;
            const std::string name = limitName(LimitKind::kNutrient, c.index);
            const double req = p.requirement[static_cast<std::size_t>(c.index)];
            // least is the nutrient supplied when every column sits at its lower bound. The 1e-9
            // relative margin ignores rounding. For example, with a max of 100, a least of
            // 100.00000001 is not flagged. The share shown is of the requirement: a least of 30
            // against a requirement of 25 shows 120.0%.
            const double least = c.form.at(f.lower);
            if (c.upper && least > *c.upper * (1 + 1e-9) && req > 0)
                out.error({FieldKind::kNutrient, c.index}, "固定した給与量と下限量だけで " + name + " が上限 " +
                                                               number(*c.givenMax) + "% を超えています (要求量の " +
                                                               number(100 * least / req, "0.0") + "%)。");
            // A min above the constant term needs some column to add the nutrient. Only columns
            // with a positive coefficient and a positive upper bound can do that; without one, the
            // min cannot be reached.
            if (c.lower && *c.lower > c.form.constant) {
                bool supplied = false;
                for (int j = 0; j < f.columns(); ++j)
                    supplied = supplied || (c.form.coef[static_cast<std::size_t>(j)] > 0 &&
                                            f.upper[static_cast<std::size_t>(j)] > 0);
                if (!supplied)
                    out.error({FieldKind::kNutrient, c.index}, name + " の下限 " + number(*c.givenMin) +
                                                                   "% がありますが、" + name +
                                                                   " を含む候補の飼料がありません。");
            }
        }
    }

    for (int i = 1; i <= kSlotCount; ++i) {
        // The warning goes only to variable slots with no price, which the solver costs at 0.
        if (!p.isVariable(i) || p.slots[static_cast<std::size_t>(i)].priced) continue;
        out.warning({FieldKind::kSlot, i},
                    "スロット " + slotLabel(p, i) + " に価格がありません。費用 0 の飼料として計算します。");
    }
    // kError comes before kWarning in the enum, so errors sort first. stable_sort keeps the field
    // order within each severity.
    std::stable_sort(out.findings.begin(), out.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    return out.findings;
}

}  // namespace mavrel::planning
