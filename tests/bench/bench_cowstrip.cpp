// One committed keystroke in a cow field, through Recalculate and the
// refresh of both result grids, as the main window runs it.
#include <benchmark/benchmark.h>

#include "engine/calc.h"
#include "engine/model.h"
#include "engine/ui/cowstrip.h"
#include "engine/ui/document.h"
#include "engine/ui/resultgrids.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// Each of the kSlotCount slots gets twelve values that grow with both k and i (slot 2, k 3: 1.5 +
// 0.74 = 2.24), so no two slots hold the same feed.
void BM_CowFieldEnter(benchmark::State& state) {
    mavrel::Model m;
    m.cow.BW = 600;
    m.cow.San = 3;
    m.cow.Milk = 30;
    m.cow.Fat = 3.8;
    m.cow.DairyStage = mavrel::kMidLateLactation;
    for (int i = 1; i <= mavrel::kSlotCount; ++i) {
        mavrel::RationSlot& s = m.ration[i];
        s.Name = "feed";
        for (int k = 1; k <= 12; ++k) s.Values[static_cast<std::size_t>(k)] = 0.5 * k + 0.37 * i;
        s.Amount = 0.25 * i;
        s.PackSize = 1;
        s.PackPrice = 40 + i;
    }
    mavrel::ui::Document doc(m);
    QWidget form;
    auto* strip = new mavrel::ui::CowStrip(doc, &form);
    auto* results = new mavrel::ui::ResultGrids(m, &form);
    // Only a change flagged Results refreshes the grids, so the timed Enter includes the grid
    // refresh only when the document reports that results changed.
    QObject::connect(&doc, &mavrel::ui::Document::changed, &form, [&](mavrel::ui::Document::Changes what) {
        if (what.testFlag(mavrel::ui::Document::Change::Results)) results->RefreshResults();
    });
    // The cow fields, the calculation and both grids are built once before timing, so the loop
    // measures the commit and refresh but not the first setup.
    strip->ShowCowState();
    mavrel::Recalculate(m);
    results->SetUpGrdResult();
    results->SetUpGrdResult2();
    results->RefreshResults();
    form.show();

    QLineEdit* milk = strip->TxtMilk();
    // n++ & 1 alternates the texts (iteration 0 gets "31", 1 gets "30", 2 gets "31"), so each
    // Enter commits a value that differs from the one before.
    const QString texts[2] = {QStringLiteral("31"), QStringLiteral("30")};
    int n = 0;
    for (auto _ : state) {
        milk->setText(texts[n++ & 1]);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(milk, &enter);
        benchmark::DoNotOptimize(m.balance.cell[2][1]);
    }
    // Checked once after timing: Milk must hold the value of one of the two texts.
    if (m.cow.Milk != 30 && m.cow.Milk != 31) state.SkipWithError("the entry was not committed");
}
BENCHMARK(BM_CowFieldEnter)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
