// The least-cost problem: the cow's requirement, the ration slots as
// candidates and the adviser's limits, taken from the model at one moment.
// makeProblem copies what it needs (it keeps no reference to the model), so a
// problem can be solved, checked and explained after the model has moved on.
// The window, mavrel-calc and the tests all fill a problem this way and hand it
// to solveLeastCost (planning/leastcost.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "engine/rationlimits.h"

// The records name their slot limits `slots`, which Qt defines as a macro
// in the windows that include them.
#pragma push_macro("slots")
#undef slots

namespace mavrel::planning {

// 自由: the solver chooses the amount; 固定: it stays as it is; 除外: 0.
enum class SlotMode { kFree, kFixed, kExcluded };

// What the optimiser may do with one ration slot, in kg fresh per day. The
// bounds apply to a free slot only.
struct SlotLimit {
    SlotMode mode = SlotMode::kFree;
    double minKg = 0;
    std::optional<double> maxKg;
    std::optional<double> minIfUsedKg;  // either 0 or at least this much
    bool operator==(const SlotLimit&) const = default;
};
using SlotLimits = std::array<SlotLimit, kSlotCount + 1>;  // [1..20]; [0] unused

// "These feeds together": the sum of some slots limited in kg fresh, in kg
// of DM, or in % of the ration's DM. Ends not given are no limit.
struct GroupLimit {
    std::string name;
    std::vector<int> slots;                            // 1..20
    std::optional<double> minKg, maxKg;                // fresh
    std::optional<double> minKgDM, maxKgDM;            // dry matter
    std::optional<double> minPercentDM, maxPercentDM;  // of the ration's DM
    bool operator==(const GroupLimit&) const = default;
};
using GroupLimits = std::vector<GroupLimit>;

// How a group's sum is measured.
enum class GroupMeasure { kFresh, kDM, kPercentDM };
constexpr std::array<GroupMeasure, 3> kGroupMeasures = {GroupMeasure::kFresh, GroupMeasure::kDM,
                                                        GroupMeasure::kPercentDM};
// The group's range in one measure.
LimitRange groupRange(const GroupLimit& g, GroupMeasure measure);
// "kg", "kg DM", "% DM".
std::string groupUnit(GroupMeasure measure);

// One ration slot as the optimiser sees it.
struct Candidate {
    bool isFeed = false;  // holds a usable feed with DM above 0
    SlotLimit limit;
    double costPerKg = 0;  // yen per kg fresh, as the daily cost counts it
    bool priced = false;   // PackSize and PackPrice above 0
    SupplySums perKg{};    // supply of 1 kg fresh
};

struct Problem {
    CowState cow;
    RationTable ration;             // the amounts before the solve
    NutrientAmounts requirement{};  // by Nutrient, as Recalculate gives it
    std::array<Candidate, kSlotCount + 1> slots;
    RationLimits limits;
    GroupLimits groups;
    double timeLimitSeconds = 5;  // for the whole solve, every stage included

    // A slot whose amount the solver chooses: a feed in mode 自由. Every other
    // slot keeps its amount (excluded ones 0) and adds a constant.
    bool isVariable(int slot) const;
    // The amount a slot that is not variable keeps.
    double keptAmount(int slot) const;
};

// The problem of the model's cow and ration under the given limits.
Problem makeProblem(const Model& m, const RationLimits& limits, const SlotLimits& slots,
                    const GroupLimits& groups = {});

// The same ration, candidates and limits for another cow: the cow and its
// requirement replaced as makeProblem takes them (the steps of a milk-yield
// sweep).
Problem problemForCow(const Problem& p, const CowState& cow);

// Slots of a part (kBasal 1..10, kProduction 11..20) that hold no feed, in
// order: where feeds of the feed list join as candidates (amount 0).
std::vector<int> emptySlots(const RationTable& ration, RationPart part);

// Whether a slot of the ration holds a feed of this name (blanks at the end
// aside): a feed of the feed list "in the ration".
bool nameInRation(const RationTable& ration, std::string_view name);
// The feeds of the list picked to join as candidates that go in: those no
// slot holds already, or every one when `includeFed`.
std::vector<int> feedsToAdd(const RationTable& ration, const FeedTable& feeds, const std::vector<int>& picked,
                            bool includeFed);

// A field of the limits an explanation points at, so that a window can
// select it.
enum class FieldKind { kNutrient, kRatio, kSlot, kMaxFeeds, kCow, kGroup };
struct FieldRef {
    FieldKind kind = FieldKind::kCow;
    int index = 0;  // Nutrient, RatioLimit, slot 1..20 (0: the slots as a whole) or group
    bool operator==(const FieldRef&) const = default;
};

// A nutrient, ratio or group limit and which end of it.
enum class LimitKind { kNutrient, kRatio, kGroup };
enum class LimitSide { kMin, kMax };
struct LimitId {
    LimitKind kind = LimitKind::kNutrient;
    int index = 0;  // Nutrient, RatioLimit or the group's place in Problem::groups
    LimitSide side = LimitSide::kMin;
    GroupMeasure measure = GroupMeasure::kFresh;  // groups only
    bool operator==(const LimitId&) const = default;
};

// "TDN.min", "NR.max", "LDM_DM.min": the keys of the limits file;
// "group:穀類.max" for a group of the problem.
std::string limitKey(const LimitId& id);
std::string limitKey(const Problem& p, const LimitId& id);
// The id of a key limitKey gives; none for a key it does not know.
std::optional<LimitId> parseLimitKey(const Problem& p, std::string_view key);
// "TDN", "LDM/DM": as the result grids name them; a group by its name.
std::string limitName(LimitKind kind, int index);
std::string limitName(const Problem& p, const LimitId& id);
// Unit of the nutrient sums and ratio figures: "kg", "g", "Mcal", "%", "".
std::string limitUnit(LimitKind kind, int index);
std::string limitUnit(const LimitId& id);
// The value of the limit as it applies (% of requirement, the figure, or
// the group's measure); none when that end is not limited.
std::optional<double> limitValue(const Problem& p, const LimitId& id);
// The problem with that end of the limit set to `value`: the step of a
// parametric ranging. The limit must be one parseLimitKey knows.
void setLimitValue(Problem& p, const LimitId& id, double value);

// What a limit may be set to (engine/rationlimits.h): a nutrient or ratio
// limit by its index, a group's end by its measure.
LimitScale limitScale(LimitKind kind, int index);
LimitScale limitScale(const LimitId& id);

// "01" to "20" and the slot's feed name, as the ration grids show them.
std::string slotLabel(const Problem& p, int slot);

}  // namespace mavrel::planning

#pragma pop_macro("slots")
