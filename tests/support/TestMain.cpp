// The main of every test executable: the program's application object (offscreen under ctest)
// and GoogleTest.
#include "app/WorkstationApplication.h"
#include "modules/Modules.h"
#include "tests/support/PcscTestDaemon.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Card reads reach only the PC/SC service a test starts for itself.
    PcscTestDaemon::UseTestSocket();

    WorkstationApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation-tests"));
    RegisterLibraries();
    ::testing::InitGoogleTest(&argc, argv);
    // No test may block on a modal box: every test runs with the recording service, and an
    // unanswered question fails the test.
    RecordingMessageService::installGlobal();
    return RUN_ALL_TESTS();
}
