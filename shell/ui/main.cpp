// MAVREL: feed rations for one dairy cow.
#include <QApplication>

#include "engine/model.h"
#include "platform/ui/appsetup.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mavrel::ui::SetUpApplication(app);
    // The main window is never closed: the program ends through its end sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    mavrel::Model model;
    const QString programDir = QCoreApplication::applicationDirPath();
    std::unique_ptr<mavrel::ui::FrmMain> main =
        mavrel::ui::StartUp(model, programDir, mavrel::ui::SettingsFolder(programDir));
    if (!main) return 0;
    QObject::connect(
        main.get(), &mavrel::ui::FrmMain::programEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return app.exec();
}
