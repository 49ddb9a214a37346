// What the document adds to every edit: the snapshot of the design before
// it, the comparison that says what changed, and the undo step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/edithistory.h"
#include "engine/rationedit.h"

namespace {

// Twenty fed slots with Japanese names of a realistic length.
std::unique_ptr<mavrel::Model> FullRation() {
    auto m = std::make_unique<mavrel::Model>();
    m->cow.BW = 620;
    m->cow.Milk = 38;
    m->cow.DairyStage = mavrel::kEarlyLactation;
    for (int i = 1; i <= mavrel::kSlotCount; ++i) {
        mavrel::RationSlot& s = m->ration[i];
        s.Name = "ビートパルプ(ペレット,輸入) " + std::to_string(i);
        for (int k = 1; k <= 12; ++k) s.Values[static_cast<std::size_t>(k)] = 0.5 * k + 0.37 * i;
        s.Amount = 0.25 * i;
        s.PackSize = 1;
        s.PackPrice = 40 + i;
    }
    return m;
}

// An amount edit with its undo step, the history full (100 steps).
void BM_EditWithUndoStep(benchmark::State& state) {
    auto m = FullRation();
    mavrel::EditHistory history;
    int n = 0;
    for (auto _ : state) {
        mavrel::DesignSnapshot before = mavrel::TakeSnapshot(*m);
        mavrel::SetAmount(*m, 1 + n % mavrel::kSlotCount, 1 + n % 7);
        benchmark::DoNotOptimize(mavrel::DifferingParts(before, *m));
        history.record(std::move(before));
        ++n;
    }
}
BENCHMARK(BM_EditWithUndoStep);

// Undo followed by redo of one step.
void BM_UndoRedo(benchmark::State& state) {
    auto m = FullRation();
    mavrel::EditHistory history;
    history.record(mavrel::TakeSnapshot(*m));
    mavrel::SetAmount(*m, 3, 9);
    mavrel::DesignOrigin shown;
    for (auto _ : state) {
        history.undo(*m, shown);
        history.redo(*m, shown);
        benchmark::DoNotOptimize(m->ration[3].Amount);
    }
}
BENCHMARK(BM_UndoRedo);

}  // namespace
