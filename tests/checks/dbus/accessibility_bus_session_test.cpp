#include "platform/accessibility_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A private session bus for this process, so the real accessibility bus launcher is
// activated there (and keeps its setting in the test's temporary home), never on the
// desktop's own session. One for the suite: the process's session connection is made once.
class PrivateSessionBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        daemon = new QProcess;
        daemon->start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon->waitForStarted(5000));
        ASSERT_TRUE(daemon->waitForReadyRead(5000));
        const QByteArray address = daemon->readLine().trimmed();
        ASSERT_FALSE(address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    static void TearDownTestSuite()
    {
        daemon->terminate();
        daemon->waitForFinished(5000);
        delete daemon;
    }

    // Another program switches the bus, as the desktop's settings would.
    static bool switchElsewhere(bool on)
    {
        QProcess send;
        send.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"),
                on ? QStringLiteral("variant:boolean:true") : QStringLiteral("variant:boolean:false")});
        return send.waitForFinished(5000) && send.exitStatus() == QProcess::NormalExit
            && send.exitCode() == 0;
    }

    // Runs the event loop until `bus` answers `wanted`.
    static bool answers(const platform::SessionAccessibilityBus &bus, bool wanted)
    {
        const QDeadlineTimer limit(5000);
        while (bus.isEnabled() != wanted) {
            if (limit.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    static inline QProcess *daemon = nullptr;
};

TEST_F(PrivateSessionBus, EnablingTurnsTheAccessibilityBusOn)
{
    platform::SessionAccessibilityBus bus;
    EXPECT_FALSE(bus.isEnabled());
    EXPECT_TRUE(bus.enable());
    EXPECT_TRUE(bus.isEnabled());
    ASSERT_TRUE(switchElsewhere(false));
}

// The answer is remembered, and follows every switch made elsewhere.
TEST_F(PrivateSessionBus, ASwitchMadeByAnotherProgramIsFollowed)
{
    platform::SessionAccessibilityBus bus;
    ASSERT_TRUE(switchElsewhere(false));
    EXPECT_TRUE(answers(bus, false));
    for (const bool on : {true, false, true, false}) {
        ASSERT_TRUE(switchElsewhere(on));
        EXPECT_TRUE(answers(bus, on)) << "switched " << (on ? "on" : "off") << " elsewhere";
    }
}

} // namespace
