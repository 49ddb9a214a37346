// Least-cost formulation: building the problem from the model, solving it and
// explaining its cost, as the window does on every change of a limit; and the
// mixer loading sheet.
#include <benchmark/benchmark.h>

#include "planning/leastcost.h"
#include "planning/mixer.h"
#include "planning/mixertable.h"
#include "planning/sweep.h"
#include "planning_fixture.h"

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

}  // namespace
