// Start-up to the shown, filled main window with a full feed list of 300
// feeds, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/fileio.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startup.h"

namespace {

// The feed file and settings file are written once into a temporary folder; each iteration then
// starts the program from them.
void BM_StartUpWith300Feeds(benchmark::State& state) {
    QTemporaryDir dir;
    mavrel::Model src;
    for (int i = 1; i <= mavrel::kFeedCount; ++i) {
        mavrel::FeedRecord& r = src.feeds[i];
        r.Name = "飼料その" + std::to_string(i);
        // Values depend on column and feed (feed 18, column 2: 3 + 1 = 4), so feeds differ.
        for (int v = 1; v <= 12; ++v) r.Values[static_cast<std::size_t>(v)] = 1.5 * v + i % 17;
    }
    mavrel::Settings s;
    mavrel::ApplyFirstRunValues(s);
    s.FoodFile = dir.filePath("feeds.mvf").toStdString();
    s.SekkeiFile = dir.filePath("designs.mvp").toStdString();
    s.Cow.Milk = 30;
    // If either sample file cannot be written, the benchmark is skipped.
    if (!mavrel::SaveFile(s.FoodFile, mavrel::FormatFeedFile(src.feeds)) ||
        !mavrel::SaveFile(mavrel::SettingsPathFor(dir.path().toStdString()), mavrel::FormatSettings(s))) {
        state.SkipWithError("cannot write the sample files");
        return;
    }
    for (auto _ : state) {
        // A fresh model each time, so every start begins from an empty model.
        auto m = std::make_unique<mavrel::Model>();
        std::unique_ptr<mavrel::ui::FrmMain> main = mavrel::ui::StartUp(*m, dir.path(), dir.path());
        if (!main || !main->isVisible()) {
            state.SkipWithError("the main window did not start");
            return;
        }
        // Runs queued events inside the timed part, so work the window posts while starting is
        // counted.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(m->balance.at(mavrel::nDM, mavrel::kRequirement));
        // Closing the window and freeing the model are left out of the timing; processEvents then
        // runs what the teardown queued, before the next start.
        state.PauseTiming();
        main.reset();
        m.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpWith300Feeds)->Unit(benchmark::kMillisecond);

}  // namespace
