// Main of the GoogleTest suites on Qt windows: one QApplication, set up like
// the program's own, on the offscreen platform unless told otherwise.
#include "platform/ui/appsetup.h"
#ifndef MAVREL_PLANNING_FROM_MODULE
#include "planning/ui/planningwindows.h"
#include "shell/ui/toolwindows.h"
#endif

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    mavrel::ui::SetUpApplication(app);
#ifndef MAVREL_PLANNING_FROM_MODULE
    // The planning windows linked in, rather than those of their module.
    mavrel::ui::UseLinkedPlanningWindows(mavrel::ui::PlanningWindowsOfThisBuild());
#endif
    return RUN_ALL_TESTS();
}
