/*
 * Runs the GUI tests: points home at a process temporary folder before QApplication starts,
 * defaults Qt to offscreen, and installs the temporary-home listener.
 */
#include "support/temp_home.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    QTemporaryDir processHome;
    test_support::pointHomeAt(processHome.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    test_support::installTempHomeListener();
    return RUN_ALL_TESTS();
}
