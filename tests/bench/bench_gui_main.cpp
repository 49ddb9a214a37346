// Main of the benchmarks on the Qt windows: one QApplication, set up like the
// program's own, on the offscreen platform unless told otherwise.
#include "platform/ui/appsetup.h"

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    mavrel::ui::SetUpApplication(app);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
