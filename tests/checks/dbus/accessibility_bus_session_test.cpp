#include "platform/accessibility_bus.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A private session bus for this process, so the real accessibility bus launcher is
// activated there (and keeps its setting in the test's temporary home), never on the
// desktop's own session.
class PrivateSessionBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        ASSERT_TRUE(daemon_.waitForReadyRead(5000));
        const QByteArray address = daemon_.readLine().trimmed();
        ASSERT_FALSE(address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void TearDown() override
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    QProcess daemon_;
};

TEST_F(PrivateSessionBus, EnablingTurnsTheAccessibilityBusOn)
{
    platform::SessionAccessibilityBus bus;
    EXPECT_FALSE(bus.isEnabled());
    EXPECT_TRUE(bus.enable());
    EXPECT_TRUE(bus.isEnabled());
}

} // namespace
