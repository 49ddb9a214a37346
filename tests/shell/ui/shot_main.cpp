// Takes the README's picture of the main window: starts the program's window
// on sample files in a temporary folder, puts design 3 of the samples into
// the ration and saves the window's picture. Run under a real X server
// (xvfb-run -a mavrel-shot docs/screenshot-main.png).
// The sample data first: its member named `slots` must not meet Qt's macro.
#include "tests/support/sampledata.h"

namespace {
const mavrel::sample::SampleDesign kDesign = mavrel::sample::Designs()[2];
std::vector<std::pair<int, mavrel::RationSlot>> DesignSlots() { return kDesign.slots; }
}  // namespace

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "engine/calc.h"
#include "platform/fileio.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startup.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mavrel-shot OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    mavrel::ui::SetUpApplication(app);
    const QString out = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir dir;
    mavrel::Model m;
    mavrel::Settings s;
    mavrel::ApplyFirstRunValues(s);
    s.FoodFile = MAVREL_TEST_DATA "/sample.mvf";
    s.SekkeiFile = dir.filePath("designs.mvp").toStdString();
    s.FoodFileSave = 1;
    s.Mt = 300;
    s.Ml = 300;
    const mavrel::sample::SampleDesign& design = kDesign;
    s.Cow.BW = design.cow.BW;
    s.Cow.San = design.cow.San;
    s.Cow.Milk = design.cow.Milk;
    s.Cow.Fat = design.cow.Fat;
    s.Cow.DairyStage = design.cow.DairyStage;
    s.Cow.Dafter = design.cow.Dafter;
    if (!mavrel::SaveFile(mavrel::SettingsPathFor(dir.path().toStdString()), mavrel::FormatSettings(s))) return 1;

    std::unique_ptr<mavrel::ui::FrmMain> main = mavrel::ui::StartUp(m, dir.path(), dir.path());
    if (!main) return 1;
    for (const auto& [slot, contents] : DesignSlots()) m.ration[slot] = contents;
    main->refreshRationGrids();
    main->recalculateAndRefresh();
    main->raise();
    main->activateWindow();

    int rc = 1;
    QTimer::singleShot(500, [&] {
        rc = main->grab().save(out) ? 0 : 1;
        if (rc) std::fprintf(stderr, "cannot write %s\n", argv[1]);
        app.quit();
    });
    app.exec();
    return rc;
}
