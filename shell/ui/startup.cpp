/*
 * Runs the program's start-up. LocateStartFolders gathers the desktop's standard places for
 * ResolveStartFolders. StartUp reads the settings, possibly asking the welcome question through a
 * callback, then shows a splash while the main window is built and loaded, closes it, and reports
 * start problems. A Cancel at the welcome makes StartUp return null before any window exists. The
 * QString overload fills only the settings folder and uses the program folder as the help folder.
 */
#include "shell/ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>

#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"
#include "shell/lifecycle.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

StartFolders LocateStartFolders(const QString& programDir) {
    std::vector<std::string> dataDirs;
    // GenericDataLocation can list several folders in order of preference, and all of them are
    // passed on.
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dataDirs.push_back(toUtf8String(dir));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return ResolveStartFolders(toUtf8String(programDir), toUtf8String(config), toUtf8String(documents), dataDirs);
}

namespace {

// FrmStart: no title bar, a single border, not in the task bar.
std::unique_ptr<QLabel> MakeSplash() {
    auto splash = std::make_unique<QLabel>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName("FrmStart");
    splash->setFrameStyle(QFrame::Box | QFrame::Plain);
    splash->setLineWidth(1);
    splash->setAutoFillBackground(true);
    QPalette pal = splash->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    splash->setPalette(pal);
    // 2985 by 1485 twips, turned into pixels for each axis separately.
    const QSize size(TwipsToPixelsX(2985), TwipsToPixelsY(1485));
    splash->setFixedSize(size);
    splash->setScaledContents(true);
    splash->setPixmap(QPixmap(QStringLiteral(":/mavrel/splash.png")));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centred on the primary screen: left is the screen's left plus half of the screen width
        // minus the splash width. With no primary screen, the splash stays where Qt places it.
        splash->move(s.left() + (s.width() - size.width()) / 2, s.top() + (s.height() - size.height()) / 2);
    }
    return splash;
}

}  // namespace

std::unique_ptr<FrmMain> StartUp(Model& m, const QString& programDir, const QString& settingsFolder) {
    StartFolders folders;
    folders.settingsFolder = toUtf8String(settingsFolder);
    // The data folder keeps its default, which the header describes as the current folder on a
    // first run.
    folders.helpFolders = {toUtf8String(programDir)};
    return StartUp(m, programDir, folders);
}

std::unique_ptr<FrmMain> StartUp(Model& m, const QString& programDir, const StartFolders& folders) {
    // ReadSettings receives only the model, so the path has to be set on it first.
    m.SettingsFilePath = SettingsPathFor(folders.settingsFolder);
    auto welcome = [&folders](const std::string& title, const std::string& text) {
        const bool ok =
            MessageBox(nullptr, toQString(text), toQString(title), Buttons::OkCancel, Icon::None) == Answer::Ok;
        // The configuration folder is made only once the welcome is
        // accepted: Cancel leaves nothing behind.
        if (ok) QDir().mkpath(toQString(folders.settingsFolder));
        return ok;
    };
    const SettingsOpening opened = ReadSettings(m, welcome, folders.dataFolder);
    if (opened.start == SettingsStart::Cancelled) return nullptr;
    // A failed read is reported, but start-up goes on with whatever the model holds.
    if (!opened.problem)
        MessageBox(nullptr, toQString(opened.problem.message()), QStringLiteral("注意"), Buttons::Ok,
                   Icon::Exclamation);

    std::unique_ptr<QLabel> splash = MakeSplash();
    splash->show();
    // Lets the splash paint before the main window's construction blocks the event loop. User
    // input is held back so that no click lands during start-up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    auto main = std::make_unique<FrmMain>(m, programDir);
    main->setHelpFolders(folders.helpFolders);
    main->load();
    // The splash is destroyed after load and before the start problems are shown, so their message
    // boxes do not sit behind it.
    splash.reset();
    main->reportStartProblems();
    return main;
}

}  // namespace mavrel::ui
