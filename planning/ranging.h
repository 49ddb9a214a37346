// Parametric ranging: how the least cost moves as one limit or one price
// moves. Each row is the result solveLeastCost gives with that value alone
// changed (the figures of why it costs that left out), solved one after
// another from where the last one ended.
//
// The window's ranging tab, `mavrel-calc optimise --vary` and the tests call
// rangeParameter; it copies what it needs and keeps nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planning/leastcost.h"
#include "planning/problem.h"
#include "platform/result.h"

#pragma push_macro("slots")
#undef slots

namespace mavrel::planning {

inline constexpr int kRangingMaxRows = 200;

// What is varied: one end of a limit ("TDN.min", "NDF_DM.max",
// "group:穀類.max"), or the price of a slot's feed ("price:3", yen per kg
// fresh).
struct RangingKey {
    std::optional<LimitId> limit;
    int priceSlot = 0;  // 1..20 when a price is varied
};

// kBadInput naming the key: not one of the forms, a nutrient, ratio or group
// the problem does not have, a slot without a feed.
Result<RangingKey> parseRangingKey(const Problem& p, std::string_view key);

// The values from `from` to `to` by `step` (either way), `to` itself last
// when the steps pass it by. kBadInput for a value that is not finite or is
// below 0, a step not above 0, more than kRangingMaxRows values.
Result<std::vector<double>> rangingValues(double from, double to, double step);

// The problem with the varied value put in.
Problem withValue(const Problem& p, const RangingKey& key, double value);

enum class RangingStatus { kOptimal, kNearest, kRefused, kFailed };

struct RangingRow {
    double value = 0;
    RangingStatus status = RangingStatus::kFailed;
    // kOptimal and kNearest: the amounts by slot [1..20] (kg, full
    // precision) and their cost in yen per day.
    double cost = 0;
    std::array<double, kSlotCount + 1> amounts{};
    std::string message;  // kRefused (the checks at this value), kFailed
};

// kBadInput from rangingValues; every row otherwise.
Result<std::vector<RangingRow>> rangeParameter(const Problem& p, const RangingKey& key, double from, double to,
                                               double step);

// "optimal", "infeasible", "refused", "failed": the status in the JSON of
// mavrel-calc.
std::string_view rangingStatusKey(RangingStatus status);

}  // namespace mavrel::planning

#pragma pop_macro("slots")
