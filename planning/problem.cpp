#include "planning/problem.h"

#include <cmath>

#include "engine/numtext.h"

namespace mavrel::planning {

bool Problem::isVariable(int slot) const {
    const Candidate& c = slots[static_cast<std::size_t>(slot)];
    return c.isFeed && c.limit.mode == SlotMode::kFree;
}

double Problem::keptAmount(int slot) const {
    if (slots[static_cast<std::size_t>(slot)].limit.mode == SlotMode::kExcluded) return 0;
    return ration[slot].Amount;
}

namespace {

void setCow(Problem& p, const CowState& cow) {
    p.cow = cow;
    // The requirement exactly as Recalculate stores it (none for a cow it
    // cannot use).
    p.requirement = cowIsUsable(cow) ? cowRequirement(cow) : NutrientAmounts{};
}

}  // namespace

Problem makeProblem(const Model& m, const RationLimits& limits, const SlotLimits& slots) {
    Problem p;
    setCow(p, m.cow);
    p.ration = m.ration;
    p.limits = limits;

    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        Candidate& c = p.slots[static_cast<std::size_t>(i)];
        c.limit = slots[static_cast<std::size_t>(i)];
        c.isFeed = s.used() && slotUsable(s) && s.Values[kDM] > 0;
        c.costPerKg = slotDailyCost(s, 1);
        if (!std::isfinite(c.costPerKg)) c.costPerKg = 0;
        c.priced = s.PackSize > 0 && s.PackPrice > 0;
        c.perKg = feedSupply(s.Values, 1);
    }
    return p;
}

Problem problemForCow(const Problem& p, const CowState& cow) {
    Problem q = p;
    setCow(q, cow);
    return q;
}

std::vector<int> emptySlots(const RationTable& ration, RationPart part) {
    std::vector<int> out;
    for (int i = 1; i <= kSlotCount; ++i)
        if (slotPart(i) == part && !ration[i].used()) out.push_back(i);
    return out;
}

std::string limitKey(const LimitId& id) {
    const std::string_view name = id.kind == LimitKind::kNutrient ? kNutrientKeys[static_cast<std::size_t>(id.index)]
                                                                  : kRatioKeys[static_cast<std::size_t>(id.index)];
    return std::string(name) + (id.side == LimitSide::kMin ? ".min" : ".max");
}

std::string limitName(LimitKind kind, int index) {
    return std::string(kind == LimitKind::kNutrient ? kNutrientKeys[static_cast<std::size_t>(index)]
                                                    : kRatioNames[static_cast<std::size_t>(index)]);
}

std::string limitUnit(LimitKind kind, int index) {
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
    return kind == LimitKind::kNutrient ? kNutrientLimitScale : kRatioLimitScales[static_cast<std::size_t>(index)];
}

std::string slotLabel(const Problem& p, int slot) {
    return FormatPattern(slot, "00") + " " + TrimTrailingBlanks(p.ration[slot].Name);
}

}  // namespace mavrel::planning
