// Least-cost formulation: building the problem from the model, solving it and
// explaining its cost, as the window does on every change of a limit; and the
// mixer loading sheet.
#include <benchmark/benchmark.h>

#include "planning/leastcost.h"
#include "planning/mixer.h"
#include "planning/mixertable.h"
#include "planning/ranging.h"
#include "planning/sweep.h"
#include "tests/support/planningfixture.h"

namespace {

using namespace mavrel;
using namespace mavrel::planning;

// 20 candidates, all eight nutrient limits and four ratio limits.
void BM_LeastCostLinear(benchmark::State& state) {
    const Model m = fixture::fullModel();
    const RationLimits limits = fixture::fullLimits();
    for (auto _ : state) {
        const Result<Solution> r = solveLeastCost(makeProblem(m, limits, {}));
        if (!r) state.SkipWithError("no solution");
        benchmark::DoNotOptimize(r->amounts.data());
    }
}
BENCHMARK(BM_LeastCostLinear)->Unit(benchmark::kMillisecond);

// The same with at most 6 feeds and a minimum of 1 kg if used on every slot.
void BM_LeastCostInteger(benchmark::State& state) {
    const Model m = fixture::fullModel();
    RationLimits limits = fixture::fullLimits();
    limits.maxFeeds = 6;
    SlotLimits slots{};
    for (int i = 1; i <= kSlotCount; ++i) slots[static_cast<std::size_t>(i)].minIfUsedKg = 1;
    for (auto _ : state) {
        const Result<Solution> r = solveLeastCost(makeProblem(m, limits, slots));
        if (!r) state.SkipWithError("no solution");
        benchmark::DoNotOptimize(r->amounts.data());
    }
}
BENCHMARK(BM_LeastCostInteger)->Unit(benchmark::kMillisecond);

// The loading sheet and its texts for 40 cows in loads of at most 300 kg, as
// the sheet's window rebuilds them on every change of the ration.
void BM_MixerSheet(benchmark::State& state) {
    const Model m = fixture::fullModel();
    MixerSettings settings;
    settings.cows = 40;
    settings.refusalPercent = 5;
    settings.capacityKg = 300;
    DmToday dm;
    dm[1] = 32;
    for (auto _ : state) {
        const Result<MixerSheet> r = buildMixerSheet(m, settings, dm);
        if (!r) state.SkipWithError("no sheet");
        auto cells = mixerSheetCells(*r);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_MixerSheet)->Unit(benchmark::kMicrosecond);

// The milk-yield sweep of the window and `mavrel-calc sweep`: 41 yields (10
// to 50 kg by 1) of the same problem, each with its sufficiencies and a
// least-cost solve; 11 of them have no ration and get the nearest one.
void BM_MilkYieldSweep(benchmark::State& state) {
    const Model m = fixture::fullModel();
    SweepRequest request;
    request.cow = m.cow;
    request.ration = m.ration;
    request.limits = fixture::fullLimits();
    request.milkPrice = 100;
    for (auto _ : state) {
        const Result<Sweep> r = sweepMilkYield(request);
        if (!r || r->points.size() != 41) state.SkipWithError("no sweep");
        benchmark::DoNotOptimize(r->points.data());
    }
}
BENCHMARK(BM_MilkYieldSweep)->Unit(benchmark::kMillisecond);

// The same 41 solves one by one from nothing, with their explanations and
// rounding: what the sweep saves by going on from the last solve.
void BM_MilkYieldSweepSolvedApart(benchmark::State& state) {
    Model m = fixture::fullModel();
    const RationLimits limits = fixture::fullLimits();
    for (auto _ : state) {
        for (int milk = 10; milk <= 50; ++milk) {
            m.cow.Milk = milk;
            const Result<Solution> r = solveLeastCost(makeProblem(m, limits, {}));
            if (!r) state.SkipWithError("no solution");
            benchmark::DoNotOptimize(r->amounts.data());
        }
    }
}
BENCHMARK(BM_MilkYieldSweepSolvedApart)->Unit(benchmark::kMillisecond);

// The fixture's limits with a fifth ratio (NDF/BW) and three groups of
// feeds: grains at most 6 kg DM, by-products at most 15 % of DM, forage at
// least 20 kg fresh.
Problem groupedProblem() {
    const Model m = fixture::fullModel();
    RationLimits limits = fixture::fullLimits();
    limits.ratios[kRatioNDFBW] = {std::nullopt, 1.3};
    GroupLimits groups(3);
    groups[0] = {"穀類", {13, 14}, {}, {}, {}, 6.0, {}, {}};
    groups[1] = {"副産物", {10, 15, 16}, {}, {}, {}, {}, {}, 15.0};
    groups[2] = {"粗飼料", {1, 2, 3, 4}, 20.0, {}, {}, {}, {}, {}};
    return makeProblem(m, limits, {}, groups);
}

// 20 candidates, 8 nutrient, 5 ratio and 3 group limits, with the shadow
// prices, entry prices and price ranges.
void BM_LeastCostWithGroups(benchmark::State& state) {
    const Problem p = groupedProblem();
    for (auto _ : state) {
        const Result<Solution> r = solveLeastCost(p);
        if (!r || r->outcome != Outcome::kOptimal || r->shadowPrices.empty()) state.SkipWithError("no solution");
        benchmark::DoNotOptimize(r->amounts.data());
    }
}
BENCHMARK(BM_LeastCostWithGroups)->Unit(benchmark::kMillisecond);

// Entry prices of a feed list of 300 feeds, none in the ration, at the
// solution's shadow prices.
void BM_FeedListEntryPrices(benchmark::State& state) {
    const Problem p = groupedProblem();
    const Result<Solution> s = solveLeastCost(p);
    if (!s) {
        state.SkipWithError("no solution");
        return;
    }
    FeedTable list;
    for (int k = 1; k <= kFeedCount; ++k) {
        const fixture::Feed& f = fixture::kFeeds[static_cast<std::size_t>((k - 1) % 20)];
        list[k].Name = "飼料 " + std::to_string(k);
        for (int c = 0; c < 11; ++c)
            list[k].Values[static_cast<std::size_t>(c + 1)] = f.values[static_cast<std::size_t>(c)] * (1 + 0.001 * k);
        list[k].Values[kPrice] = f.price;
    }
    for (auto _ : state) {
        const std::vector<FeedEntryPrice> prices = feedListEntryPrices(p, *s, list, kProduction);
        if (prices.size() != static_cast<std::size_t>(kFeedCount)) state.SkipWithError("feeds missing");
        benchmark::DoNotOptimize(prices.data());
    }
}
BENCHMARK(BM_FeedListEntryPrices)->Unit(benchmark::kMicrosecond);

// A 21-point parametric ranging of TDN.min (100 to 110 % by 0.5), as
// `optimise --vary` and the window's tab run it.
void BM_Ranging21(benchmark::State& state) {
    const Problem p = groupedProblem();
    const Result<RangingKey> key = parseRangingKey(p, "TDN.min");
    for (auto _ : state) {
        const Result<std::vector<RangingRow>> rows = rangeParameter(p, *key, 100, 110, 0.5);
        if (!rows || rows->size() != 21) state.SkipWithError("no rows");
        benchmark::DoNotOptimize(rows->data());
    }
}
BENCHMARK(BM_Ranging21)->Unit(benchmark::kMillisecond);

}  // namespace
