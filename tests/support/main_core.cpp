#include "support/temp_home.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    // Even the start-up of Qt itself must not see the real home.
    QTemporaryDir processHome;
    test_support::pointHomeAt(processHome.path());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    test_support::installTempHomeListener();
    return RUN_ALL_TESTS();
}
