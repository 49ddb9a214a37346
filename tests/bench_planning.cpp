// Least-cost formulation: building the problem from the model, solving it and
// explaining its cost, as the window does on every change of a limit; and the
// mixer loading sheet.
#include <benchmark/benchmark.h>

#include "planning/leastcost.h"
#include "planning/mixer.h"
#include "planning/mixertable.h"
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

}  // namespace
