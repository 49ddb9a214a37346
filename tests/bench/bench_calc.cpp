/*
 * Benchmarks two engine computations with Google Benchmark. The first is a full Recalculate of a
 * model with every slot fed. The second is allowableMilk on a model recalculated once before
 * timing. Each timed loop passes its results to DoNotOptimize so that the measured work cannot be
 * dropped.
 */
#include <benchmark/benchmark.h>

#include "engine/allowable.h"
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
    // Slots run from 1 to kSlotCount. Each value depends on both the value index k and the slot i,
    // so no two slots match; for slot 2, value 3, it is 0.5·3 + 0.37·2 = 2.24.
    for (int i = 1; i <= mavrel::kSlotCount; ++i) {
        mavrel::RationSlot& s = m.ration[i];
        s.Name = "feed";
        for (int k = 1; k <= 12; ++k) s.Values[static_cast<std::size_t>(k)] = 0.5 * k + 0.37 * i;
        s.Amount = 0.25 * i;
        // Pack sizes cycle 2, 3, 1 from slot 1, since 1 + i % 3 gives 2 for i = 1, 3 for i = 2,
        // and 1 for i = 3.
        s.PackSize = 1 + i % 3;
        s.PackPrice = 40 + 3 * i;
    }
}

void BM_Recalculate(benchmark::State& state) {
    mavrel::Model m;
    FullRation(m);
    for (auto _ : state) {
        mavrel::Recalculate(m);
        benchmark::DoNotOptimize(m.summary.data());
        benchmark::DoNotOptimize(m.mix.data());
        // Makes every write to the model count as done in each iteration.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Recalculate);

}  // namespace

namespace {

// All seven allowable-milk figures of a cow whose ration carries 28 to 34 kg
// of milk, so that every nutrient is searched (none short, none above 100).
void BM_AllowableMilk(benchmark::State& state) {
    mavrel::Model m;
    m.cow.BW = 600;
    m.cow.San = 2;
    m.cow.Milk = 30;
    m.cow.Fat = 3.8;
    m.cow.DairyStage = mavrel::kEarlyLactation;
    m.cow.Dafter = 40;
    m.cow.TMR = 1;
    const double feeds[3][12] = {{88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60, 60},
                                 {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15, 15},
                                 {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20, 50}};
    const int slots[3] = {1, 2, 11};
    const double amounts[3] = {8, 20, 11};
    for (int f = 0; f < 3; ++f) {
        mavrel::RationSlot& s = m.ration[slots[f]];
        s.Name = "feed";
        // Each row of feeds holds twelve values, which are copied into Values[1] to Values[12] of
        // its slot.
        for (int k = 1; k <= 12; ++k) s.Values[static_cast<std::size_t>(k)] = feeds[f][k - 1];
        s.Amount = amounts[f];
    }
    // Recalculated once, outside the loop, so only allowableMilk is timed, on a model whose
    // results are already in place.
    mavrel::Recalculate(m);
    for (auto _ : state) {
        auto a = mavrel::allowableMilk(m);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AllowableMilk);

}  // namespace
