// MAVREL: feed rations for one dairy cow.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/model.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/shownprobe.h"
#include "shell/programargs.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startfiles.h"
#include "shell/ui/startup.h"

namespace {

mavrel::ProgramArgs ParseArgs(int argc, char** argv) {
    return mavrel::ParseProgramArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

}  // namespace

int main(int argc, char** argv) {
    // --version and --help need no display: answered before Qt starts.
    const mavrel::ProgramArgs early = ParseArgs(argc, argv);
    if (early.action == mavrel::ProgramArgs::Action::kVersion) {
        std::fputs(mavrel::ProgramVersionText().c_str(), stdout);
        return 0;
    }
    if (early.action == mavrel::ProgramArgs::Action::kHelp) {
        std::fputs(mavrel::ProgramHelpText().c_str(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    // Qt has taken its own options (-platform, -style, ...) out of argv.
    const mavrel::ProgramArgs args = ParseArgs(argc, argv);
    if (args.action == mavrel::ProgramArgs::Action::kBadUsage) {
        std::fprintf(stderr, "%s\n", args.error.c_str());
        return 2;
    }
    mavrel::ui::SetUpApplication(app);
    // Ties the windows to the menu entry (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mavrel.Mavrel"));
    QApplication::setWindowIcon(mavrel::ui::ProgramIcon());
    // The main window is never closed: the program ends through its end sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    mavrel::Model model;
    const QString programDir = QCoreApplication::applicationDirPath();
    std::unique_ptr<mavrel::ui::FrmMain> main =
        mavrel::ui::StartUp(model, programDir, mavrel::ui::LocateStartFolders(programDir));
    if (!main) return 0;
    // Start-up measurement only (scripts/bench-startup): ends once shown.
    if (mavrel::ui::ShownProbeRequested()) {
        mavrel::ui::ArmShownProbe(*main);
        return app.exec();
    }
    QObject::connect(
        main.get(), &mavrel::ui::FrmMain::programEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // Opened from the running event loop, so the design book and any message
    // stand over the shown main window.
    if (!args.files.empty())
        QTimer::singleShot(0, main.get(),
                           [&main, &model, files = args.files] { mavrel::ui::OpenStartFiles(*main, model, files); });
    return app.exec();
}
