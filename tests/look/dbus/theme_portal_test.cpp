// The "auto" appearance's source: the portal reader against a fake portal service on a
// private session bus.
#include "platform/portal_color_scheme.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using platform::PortalColorScheme;
using Preference = platform::DesktopColorScheme::Preference;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The Settings interface of the desktop portal, answering "color-scheme" from `scheme`.
// Version 1 portals only have Read(), which wraps the value in a second variant.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;
    bool versionOne = false;

public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant ReadOne(const QString &nameSpace, const QString &key)
    {
        if (versionOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne"));
            return {};
        }
        return answer(nameSpace, key);
    }

    Q_SCRIPTABLE QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        const QDBusVariant inner = answer(nameSpace, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }

    void announce(const QString &nameSpace, const QString &key, uint value)
    {
        scheme = value;
        Q_EMIT SettingChanged(nameSpace, key, QDBusVariant(value));
    }

Q_SIGNALS:
    Q_SCRIPTABLE void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    QDBusVariant answer(const QString &nameSpace, const QString &key)
    {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("unknown"));
            return {};
        }
        return QDBusVariant(scheme);
    }
};

class PortalColorSchemeOnABus : public ::testing::Test {
protected:
    // One bus for the whole suite: the process keeps its session-bus connection once made.
    static void SetUpTestSuite()
    {
        daemon_ = new QProcess;
        daemon_->start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_->waitForStarted(5000) && daemon_->waitForReadyRead(5000))
            address_ = QString::fromLatin1(daemon_->readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLatin1());
    }

    static void TearDownTestSuite()
    {
        daemon_->terminate();
        daemon_->waitForFinished(5000);
        delete daemon_;
        daemon_ = nullptr;
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void SetUp() override { ASSERT_FALSE(address_.isEmpty()) << "no private session bus"; }

    void TearDown() override
    {
        if (!portal_)
            return;
        QDBusConnection bus(connectionName_);
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
        QMetaObject::invokeMethod(portal_, &QObject::deleteLater);
        portalThread_.quit();
        portalThread_.wait();
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    // The portal runs on a thread of its own, so that the reader's blocking first read is
    // answered while the main thread waits.
    FakePortal &startPortal(uint scheme, bool versionOne = false)
    {
        portal_ = new FakePortal;
        portal_->scheme = scheme;
        portal_->versionOne = versionOne;
        connectionName_ = QStringLiteral("fake-portal-") + QString::number(++portals_);
        QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
        EXPECT_TRUE(bus.isConnected());
        EXPECT_TRUE(bus.registerObject(portalPath, portal_,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals));
        EXPECT_TRUE(bus.registerService(portalService));
        portal_->moveToThread(&portalThread_);
        portalThread_.start();
        return *portal_;
    }

    void announce(const QString &nameSpace, const QString &key, uint value)
    {
        FakePortal *portal = portal_;
        QMetaObject::invokeMethod(portal_, [=] { portal->announce(nameSpace, key, value); });
    }

    static inline QProcess *daemon_ = nullptr;
    static inline QString address_;
    static inline int portals_ = 0;
    QString connectionName_;
    QThread portalThread_;
    FakePortal *portal_ = nullptr;
};

} // namespace

TEST_F(PortalColorSchemeOnABus, ReadsTheDesktopPreference)
{
    startPortal(1);
    EXPECT_EQ(PortalColorScheme().preference(), Preference::Dark);
}

TEST_F(PortalColorSchemeOnABus, ReadsAnOlderPortalThroughRead)
{
    startPortal(2, true);
    EXPECT_EQ(PortalColorScheme().preference(), Preference::Light);
}

TEST_F(PortalColorSchemeOnABus, FollowsTheDesktopWhenItChanges)
{
    startPortal(0);
    PortalColorScheme scheme;
    EXPECT_EQ(scheme.preference(), Preference::None);
    QSignalSpy changed(&scheme, &platform::DesktopColorScheme::preferenceChanged);

    // Another setting changing is no news.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(scheme.preference(), Preference::Dark);
    EXPECT_EQ(changed.count(), 1);

    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(scheme.preference(), Preference::Light);
}

TEST_F(PortalColorSchemeOnABus, NoPortalOnTheBusMeansNoPreferenceWithoutWaiting)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(PortalColorScheme().preference(), Preference::None);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST(PortalColorSchemeWithoutBus, NoSessionBusMeansNoPreference)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(PortalColorScheme().preference(), Preference::None);
    if (!saved.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

TEST(PortalColorSchemeValues, MapsThePortalValues)
{
    const std::pair<QVariant, Preference> cases[] = {
        {QVariant(uint(0)), Preference::None},
        {QVariant(uint(1)), Preference::Dark},
        {QVariant(uint(2)), Preference::Light},
        {QVariant(uint(3)), Preference::None},
        {QVariant::fromValue(QDBusVariant(uint(1))), Preference::Dark},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(2))))), Preference::Light},
        {QVariant(QStringLiteral("dark")), Preference::None},
        {QVariant(), Preference::None},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(PortalColorScheme::fromPortalValue(value), expected) << value.typeName();
}

#include "theme_portal_test.moc"
