// The planning windows as the program opens them: this test program, like
// the program, does not link them. The first one opened from the View menu
// loads their module, and Qt Charts with it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "engine/model.h"
#include "platform/fileio.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startup.h"
#include "tests/support/process.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using mavrel::testutil::LoadedInThisProcess;

TEST(PlanningModule, LoadsWithTheFirstPlanningWindowOpened) {
    mavrel::test::ScriptedResponder guard;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Settings s;
    ApplyFirstRunValues(s);
    s.FoodFile = dir.filePath(QStringLiteral("feeds.mvf")).toStdString();
    s.SekkeiFile = dir.filePath(QStringLiteral("designs.mvp")).toStdString();
    Model feeds;
    feeds.feeds[1].Name = "乾草";
    feeds.feeds[1].Values[kDM] = 88;
    ASSERT_TRUE(SaveFile(s.FoodFile, FormatFeedFile(feeds.feeds)));
    ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));

    Model m;
    std::unique_ptr<ui::FrmMain> main = ui::StartUp(m, dir.path(), dir.path());
    ASSERT_TRUE(main);
    for (const char* file : {"mavrel-planning.so", "libQt6Charts"}) EXPECT_FALSE(LoadedInThisProcess(file)) << file;

    main->action("MnuMixer")->trigger();
    const QWidget* mixer = main->findChild<QWidget*>(QStringLiteral("FrmMixer"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->isVisible());
    for (const char* file : {"mavrel-planning.so", "libQt6Charts"}) EXPECT_TRUE(LoadedInThisProcess(file)) << file;

    main->action("MnuLeastCost")->trigger();
    const QWidget* leastCost = main->toolWindow("MnuLeastCost");
    ASSERT_NE(leastCost, nullptr);
    EXPECT_EQ(leastCost->objectName(), QStringLiteral("FrmLeastCost"));
    EXPECT_TRUE(main->action("MnuLeastCost")->isChecked());

    // The sweep opens and sweeps on its worker; its answer (here the checks'
    // refusal of a ration without feeds) comes back to the window.
    main->action("MnuMilkSweep")->trigger();
    QWidget* sweep = main->findChild<QWidget*>(QStringLiteral("FrmMilkSweep"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(sweep, nullptr);
    QSignalSpy shown(sweep, SIGNAL(sweepShown()));
    ASSERT_TRUE(shown.count() > 0 || shown.wait(20000));
    const auto* status = sweep->findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->text().isEmpty());
    EXPECT_TRUE(guard.shown().empty());
}
