// Main of the GoogleTest suites on Qt windows: one QApplication, set up like
// the program's own, on the offscreen platform unless told otherwise.
#include "platform/ui/appsetup.h"

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    mavrel::ui::SetUpApplication(app);
    return RUN_ALL_TESTS();
}
