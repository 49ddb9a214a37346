/*
 * Builds the least-cost Problem from the model and answers questions about it afterwards.
 * makeProblem copies the cow, ration, limits and groups, and turns each slot from 1 to kSlotCount
 * into a Candidate; problemForCow replaces only the cow and its requirement. The limit helpers
 * share one naming scheme: limitKey and parseLimitKey map a LimitId to and from its key, while
 * limitName, limitUnit, limitScale, limitValue and setLimitValue read or change the same limit. A
 * group is found by its place in Problem::groups, and an index outside it falls back to a numbered
 * form or gives nothing.
 */
#include "planning/problem.h"

#include <cmath>

#include "platform/numtext.h"

namespace mavrel::planning {

// Both conditions must hold. A free slot without a usable feed, or a feed set to 固定 or 除外, is held
// constant through keptAmount instead.
bool Problem::isVariable(int slot) const {
    const Candidate& c = slots[static_cast<std::size_t>(slot)];
    return c.isFeed && c.limit.mode == SlotMode::kFree;
}

double Problem::keptAmount(int slot) const {
    // An excluded slot counts as 0 whatever the ration holds. Fixed slots, and free slots that
    // hold no feed, keep their amount from the copied ration.
    if (slots[static_cast<std::size_t>(slot)].limit.mode == SlotMode::kExcluded) return 0;
    return ration[slot].Amount;
}

namespace {

void setCow(Problem& p, const CowState& cow) {
    // Shared by makeProblem and problemForCow, so that both set the cow and its requirement the
    // same way.
    p.cow = cow;
    // The requirement exactly as Recalculate stores it (none for a cow it
    // cannot use).
    p.requirement = cowIsUsable(cow) ? cowRequirement(cow) : NutrientAmounts{};
}

}  // namespace

Problem makeProblem(const Model& m, const RationLimits& limits, const SlotLimits& slots, const GroupLimits& groups) {
    Problem p;
    setCow(p, m.cow);
    p.ration = m.ration;
    p.limits = limits;
    p.groups = groups;

    // Slot 0 of the arrays is never filled; the loop covers 1 to kSlotCount.
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        Candidate& c = p.slots[static_cast<std::size_t>(i)];
        c.limit = slots[static_cast<std::size_t>(i)];
        // A slot counts as a feed only if it is used, usable and has DM above 0. An unused slot,
        // or one with zero DM, stays a constant that is not a feed.
        c.isFeed = s.used() && slotUsable(s) && s.Values[kDM] > 0;
        // Cost and supply are taken for 1 kg fresh, so they scale with the amount chosen. A cost
        // that is not finite becomes 0.
        c.costPerKg = slotDailyCost(s, 1);
        if (!std::isfinite(c.costPerKg)) c.costPerKg = 0;
        // priced is kept apart from the cost, so a 0 cost from an unpriced feed can be told from a
        // priced one.
        c.priced = s.PackSize > 0 && s.PackPrice > 0;
        c.perKg = feedSupply(s.Values, 1);
    }
    return p;
}

Problem problemForCow(const Problem& p, const CowState& cow) {
    // The whole problem is copied, so the slots, limits and groups stay as they are in p.
    Problem q = p;
    setCow(q, cow);
    return q;
}

std::vector<int> emptySlots(const RationTable& ration, RationPart part) {
    // Gives the unused slots of the given part, in ascending order.
    std::vector<int> out;
    for (int i = 1; i <= kSlotCount; ++i)
        if (slotPart(i) == part && !ration[i].used()) out.push_back(i);
    return out;
}

bool nameInRation(const RationTable& ration, std::string_view name) {
    // Trailing blanks are trimmed on both sides, so "Hay  " matches a slot named "Hay". Leading
    // blanks or any other difference prevent a match.
    const std::string wanted = TrimTrailingBlanks(std::string(name));
    for (int i = 1; i <= kSlotCount; ++i)
        if (ration[i].used() && TrimTrailingBlanks(ration[i].Name) == wanted) return true;
    return false;
}

std::vector<int> feedsToAdd(const RationTable& ration, const FeedTable& feeds, const std::vector<int>& picked,
                            bool includeFed) {
    std::vector<int> out;
    // Keeps the order of picked, and an index repeated in picked stays repeated. A feed already in
    // the ration is dropped unless includeFed is set.
    for (int k : picked)
        if (includeFed || !nameInRation(ration, feeds[k].Name)) out.push_back(k);
    return out;
}

LimitRange groupRange(const GroupLimit& g, GroupMeasure measure) {
    switch (measure) {
        case GroupMeasure::kFresh:
            return {g.minKg, g.maxKg};
        case GroupMeasure::kDM:
            return {g.minKgDM, g.maxKgDM};
        // Any measure other than kFresh or kDM is read as the % DM range.
        default:
            return {g.minPercentDM, g.maxPercentDM};
    }
}

std::string groupUnit(GroupMeasure measure) {
    switch (measure) {
        case GroupMeasure::kFresh:
            return "kg";
        case GroupMeasure::kDM:
            return "kg DM";
        default:
            return "% DM";
    }
}

namespace {

constexpr std::string_view kGroupPrefix = "group:";

// Returns a reference into g, so assigning to the result changes the group itself; setLimitValue
// writes through it.
std::optional<double>& groupEnd(GroupLimit& g, GroupMeasure measure, LimitSide side) {
    const bool min = side == LimitSide::kMin;
    switch (measure) {
        case GroupMeasure::kFresh:
            return min ? g.minKg : g.maxKg;
        case GroupMeasure::kDM:
            return min ? g.minKgDM : g.maxKgDM;
        default:
            return min ? g.minPercentDM : g.maxPercentDM;
    }
}

// "min_kg", "max_percent_dm": the group keys of the limits file.
std::string groupEndKey(GroupMeasure measure, LimitSide side) {
    // kDM with kMin gives "min_kg_dm"; kPercentDM with kMax gives "max_percent_dm".
    const std::string end = side == LimitSide::kMin ? "min" : "max";
    switch (measure) {
        case GroupMeasure::kFresh:
            return end + "_kg";
        case GroupMeasure::kDM:
            return end + "_kg_dm";
        default:
            return end + "_percent_dm";
    }
}

// How many measures of the group limit this side.
int groupEnds(const GroupLimit& g, LimitSide side) {
    int n = 0;
    // Counts from 0 to 3, one for each measure whose end on this side is set.
    for (GroupMeasure m : kGroupMeasures) {
        const LimitRange r = groupRange(g, m);
        n += (side == LimitSide::kMin ? r.min : r.max).has_value() ? 1 : 0;
    }
    return n;
}

}  // namespace

std::string limitKey(const LimitId& id) {
    // Without a problem, a group is named by its 1-based place: index 1 gives "group:2". Nutrients
    // and ratios take their key followed by ".min" or ".max".
    if (id.kind == LimitKind::kGroup) return std::string(kGroupPrefix) + std::to_string(id.index + 1);
    const std::string_view name = id.kind == LimitKind::kNutrient ? kNutrientKeys[static_cast<std::size_t>(id.index)]
                                                                  : kRatioKeys[static_cast<std::size_t>(id.index)];
    return std::string(name) + (id.side == LimitSide::kMin ? ".min" : ".max");
}

std::string limitKey(const Problem& p, const LimitId& id) {
    if (id.kind != LimitKind::kGroup) return limitKey(id);
    // A group index outside p.groups falls back to the numbered key.
    if (id.index < 0 || static_cast<std::size_t>(id.index) >= p.groups.size()) return limitKey(id);
    const GroupLimit& g = p.groups[static_cast<std::size_t>(id.index)];
    // The short key while the group limits that side in one measure only.
    const std::string end = groupEnds(g, id.side) > 1 ? groupEndKey(id.measure, id.side)
                                                      : std::string(id.side == LimitSide::kMin ? "min" : "max");
    // A group 穀類 limited only by maxKg gives "group:穀類.max". With both maxKg and maxKgDM set, the
    // kDM end gives "group:穀類.max_kg_dm". A side with no end set also takes the short form.
    return std::string(kGroupPrefix) + g.name + "." + end;
}

std::optional<LimitId> parseLimitKey(const Problem& p, std::string_view key) {
    // The key is split at the last dot, so a group name that contains a dot stays whole:
    // "group:a.b.max" gives group a.b and the end max.
    const std::size_t dot = key.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view name = key.substr(0, dot), end = key.substr(dot + 1);
    if (name.substr(0, kGroupPrefix.size()) == kGroupPrefix) {
        const std::string_view group = name.substr(kGroupPrefix.size());
        for (std::size_t i = 0; i < p.groups.size(); ++i) {
            // The first group with exactly this name is used.
            if (p.groups[i].name != group) continue;
            for (LimitSide side : {LimitSide::kMin, LimitSide::kMax})
                for (GroupMeasure m : kGroupMeasures) {
                    LimitId id{LimitKind::kGroup, static_cast<int>(i), side, m};
                    const bool given =
                        (side == LimitSide::kMin ? groupRange(p.groups[i], m).min : groupRange(p.groups[i], m).max)
                            .has_value();
                    // A long end key matches whether or not that end is set. A short "min" or
                    // "max" matches only the one measure set on that side, so when two or more are
                    // set the short form finds nothing.
                    if (end == groupEndKey(m, side)) return id;
                    if (given && groupEnds(p.groups[i], side) == 1 && end == (side == LimitSide::kMin ? "min" : "max"))
                        return id;
                }
        }
        return std::nullopt;
    }
    LimitSide side;
    if (end == "min")
        side = LimitSide::kMin;
    else if (end == "max")
        side = LimitSide::kMax;
    else
        return std::nullopt;
    // Only nutrients from nDM to nP are looked up, by exact key. The id returned here keeps the
    // default kFresh measure.
    for (int n = nDM; n <= nP; ++n)
        if (name == kNutrientKeys[static_cast<std::size_t>(n)]) return LimitId{LimitKind::kNutrient, n, side};
    for (int r = 0; r < kRatioLimitCount; ++r)
        if (name == kRatioKeys[static_cast<std::size_t>(r)]) return LimitId{LimitKind::kRatio, r, side};
    return std::nullopt;
}

std::string limitName(LimitKind kind, int index) {
    // The group number shown is 1-based, so index 0 gives 群 1.
    if (kind == LimitKind::kGroup) return "群 " + std::to_string(index + 1);
    return std::string(kind == LimitKind::kNutrient ? kNutrientKeys[static_cast<std::size_t>(index)]
                                                    : kRatioNames[static_cast<std::size_t>(index)]);
}

std::string limitName(const Problem& p, const LimitId& id) {
    if (id.kind == LimitKind::kGroup && id.index >= 0 && static_cast<std::size_t>(id.index) < p.groups.size())
        return "群「" + p.groups[static_cast<std::size_t>(id.index)].name + "」";
    return limitName(id.kind, id.index);
}

std::string limitUnit(LimitKind kind, int index) {
    // For a group this says "kg" whatever its measure; the LimitId overload tells "%" apart.
    if (kind == LimitKind::kGroup) return "kg";
    // NR is a plain figure with no unit; every other ratio is in %.
    if (kind == LimitKind::kRatio) return index == kRatioNR ? "" : "%";
    switch (index) {
        case nDM:
        case nTDN:
            return "kg";
        case nDE:
        case nME:
            return "Mcal";
        default:
            return "g";
    }
}

LimitScale limitScale(LimitKind kind, int index) {
    switch (kind) {
        case LimitKind::kNutrient:
            return kNutrientLimitScale;
        case LimitKind::kRatio:
            return kRatioLimitScales[static_cast<std::size_t>(index)];
        case LimitKind::kGroup:
            break;
    }
    // A group by kind and index uses the slot kg scale.
    return kSlotKgScale;
}

LimitScale limitScale(const LimitId& id) {
    // A percent-of-DM group end gets the percent scale; fresh-kg and DM-kg ends share the slot kg
    // scale.
    if (id.kind == LimitKind::kGroup) return id.measure == GroupMeasure::kPercentDM ? kGroupPercentScale : kSlotKgScale;
    return limitScale(id.kind, id.index);
}

std::string limitUnit(const LimitId& id) {
    // Both kg measures read as "kg" here, unlike groupUnit, which says "kg DM".
    if (id.kind == LimitKind::kGroup) return id.measure == GroupMeasure::kPercentDM ? "%" : "kg";
    return limitUnit(id.kind, id.index);
}

std::optional<double> limitValue(const Problem& p, const LimitId& id) {
    LimitRange r;
    switch (id.kind) {
        case LimitKind::kNutrient:
            r = nutrientLimit(p.limits, id.index);
            break;
        case LimitKind::kRatio:
            r = ratioLimit(p.limits, id.index);
            break;
        case LimitKind::kGroup:
            // A stale group index gives no value instead of reading past the groups.
            if (id.index < 0 || static_cast<std::size_t>(id.index) >= p.groups.size()) return std::nullopt;
            r = groupRange(p.groups[static_cast<std::size_t>(id.index)], id.measure);
            break;
    }
    return id.side == LimitSide::kMin ? r.min : r.max;
}

void setLimitValue(Problem& p, const LimitId& id, double value) {
    switch (id.kind) {
        case LimitKind::kNutrient:
        case LimitKind::kRatio: {
            // A nutrient or ratio end is written into p.limits, replacing any value or absence
            // held there.
            LimitSetting& s = id.kind == LimitKind::kNutrient ? p.limits.nutrients[static_cast<std::size_t>(id.index)]
                                                              : p.limits.ratios[static_cast<std::size_t>(id.index)];
            (id.side == LimitSide::kMin ? s.min : s.max) = std::optional<double>(value);
            break;
        }
        case LimitKind::kGroup:
            // A group index outside p.groups is ignored, and the problem is left unchanged.
            if (id.index >= 0 && static_cast<std::size_t>(id.index) < p.groups.size())
                groupEnd(p.groups[static_cast<std::size_t>(id.index)], id.measure, id.side) = value;
            break;
    }
}

std::string slotLabel(const Problem& p, int slot) {
    // Slot 3 holding "Hay  " gives "03 Hay".
    return FormatPattern(slot, "00") + " " + TrimTrailingBlanks(p.ration[slot].Name);
}

}  // namespace mavrel::planning
