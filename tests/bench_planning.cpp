// Least-cost formulation: building the problem from the model, solving it and
// explaining its cost, as the window does on every change of a limit.
#include <benchmark/benchmark.h>

#include "planning/leastcost.h"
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

}  // namespace
