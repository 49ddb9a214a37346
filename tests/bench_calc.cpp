/*
 * Times one full Recalculate on a fixed model. FullRation sets up a pregnant cow in early
 * lactation with every slot fed, once, and BM_Recalculate reruns the calculation on that same
 * model each iteration.
 */
#include <benchmark/benchmark.h>

#include "engine/calc.h"

namespace {

// A lactating, pregnant cow in early lactation with all 20 slots fed.
void FullRation(mavrel::Model& m) {
    m.cow.BW = 620;
    m.cow.San = 2;
    m.cow.Milk = 38;
    m.cow.Fat = 3.9;
    m.cow.DairyStage = mavrel::kEarlyLactation;
    m.cow.Dafter = 40;
    m.cow.Nin = 1;
    m.cow.Fetus = 3;
    m.cow.TMR = 1;
    for (int i = 1; i <= mavrel::kSlotCount; ++i) {
        mavrel::RationSlot& s = m.ration[i];
        s.Name = "feed";
        for (int k = 1; k <= 12; ++k) s.Values[static_cast<std::size_t>(k)] = 0.5 * k + 0.37 * i;
        s.Amount = 0.25 * i;
        // PackSize cycles 2, 3, 1 for slots 1, 2, 3, so pack sizes vary across slots.
        s.PackSize = 1 + i % 3;
        s.PackPrice = 40 + 3 * i;
    }
}

void BM_Recalculate(benchmark::State& state) {
    mavrel::Model m;
    FullRation(m);
    for (auto _ : state) {
        mavrel::Recalculate(m);
        // Marking summary and mix as used, with ClobberMemory, keeps the calculation's writes from
        // being dropped as unused.
        benchmark::DoNotOptimize(m.summary.data());
        benchmark::DoNotOptimize(m.mix.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Recalculate);

}  // namespace
