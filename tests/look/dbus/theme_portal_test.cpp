// The desktop preferences the views follow: the portal readers of the colour scheme (the
// "auto" appearance's source) and of reduced motion, against a fake portal service on a
// private session bus.
#include "platform/portal_color_scheme.h"
#include "platform/portal_motion.h"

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

// The well-known bus name and object path that the readers contact; each fake portal claims both.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The Settings interface of the desktop portal, answering "color-scheme" from `scheme`.
// Version 1 portals only have Read(), which wraps the value in a second variant.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The value answered for "color-scheme"; announce() overwrites it.
    uint scheme = 0;
    // When set, ReadOne fails with UnknownMethod, so a reader must fall back to Read.
    bool versionOne = false;
    // Other keys the desktop publishes, by "namespace key".
    QVariantMap others;

public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant ReadOne(const QString &nameSpace, const QString &key)
    {
        if (versionOne) {
            // The error reply set through QDBusContext is what the caller receives; the empty
            // return value is not the answer.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne"));
            return {};
        }
        return answer(nameSpace, key);
    }

    // Read answers the same value inside a second variant, e.g. scheme 2 arrives as
    // variant(variant(2)).
    Q_SCRIPTABLE QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        const QDBusVariant inner = answer(nameSpace, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }

    // Stores the new value before emitting, so a read made after the signal sees it. Any key named
    // "color-scheme" goes to `scheme`, whatever its namespace.
    void announce(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        if (key == QLatin1String("color-scheme"))
            scheme = value.toUInt();
        else
            others.insert(nameSpace + u' ' + key, value);
        Q_EMIT SettingChanged(nameSpace, key, QDBusVariant(value));
    }

Q_SIGNALS:
    Q_SCRIPTABLE void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    // Published keys in `others` are checked first. Apart from those, only the appearance
    // namespace's color-scheme is known, and any other key gets a NotFound error.
    QDBusVariant answer(const QString &nameSpace, const QString &key)
    {
        if (const auto other = others.constFind(nameSpace + u' ' + key); other != others.constEnd())
            return QDBusVariant(*other);
        if (nameSpace != QLatin1String("org.freedesktop.appearance")
            || key != QLatin1String("color-scheme")) {
            sendErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("unknown"));
            return {};
        }
        return QDBusVariant(scheme);
    }
};

// One dbus-daemon serves the whole suite. Each test starts at most one fake portal, on its own
// named connection and its own thread.
class PortalOnABus : public ::testing::Test {
protected:
    // One bus for the whole suite: the process keeps its session-bus connection once made.
    static void SetUpTestSuite()
    {
        daemon_ = new QProcess;
        // "--print-address=1" makes the daemon write its address to standard output, and the first
        // line is read as the address.
        daemon_->start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_->waitForStarted(5000) && daemon_->waitForReadyRead(5000))
            address_ = QString::fromLatin1(daemon_->readLine().trimmed());
        // Must be set before any reader first connects, since that connection is kept for the rest
        // of the process.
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

    // If the daemon never printed an address, every test stops here.
    void SetUp() override { ASSERT_FALSE(address_.isEmpty()) << "no private session bus"; }

    void TearDown() override
    {
        // Tests that never started a portal have nothing to undo.
        if (!portal_)
            return;
        QDBusConnection bus(connectionName_);
        // Dropping the name and the object first means no reader can reach the portal while it is
        // being deleted.
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
        // The deletion is queued to the portal's own thread, where the object lives, before that
        // thread is stopped.
        QMetaObject::invokeMethod(portal_, &QObject::deleteLater);
        portalThread_.quit();
        portalThread_.wait();
        // Closes this test's connection, so the next portal opens a new one under a new name.
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    // The portal runs on a thread of its own, so that the reader's blocking first read is
    // answered while the main thread waits.
    FakePortal &startPortal(uint scheme, bool versionOne = false, const QVariantMap &others = {})
    {
        // The portal is registered while still on the main thread and moved only afterwards.
        portal_ = new FakePortal;
        portal_->scheme = scheme;
        portal_->others = others;
        portal_->versionOne = versionOne;
        // Each portal gets a new connection name from the counter, e.g. the second one started is
        // "fake-portal-2".
        connectionName_ = QStringLiteral("fake-portal-") + QString::number(++portals_);
        QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
        EXPECT_TRUE(bus.isConnected());
        EXPECT_TRUE(bus.registerObject(portalPath, portal_,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals));
        EXPECT_TRUE(bus.registerService(portalService));
        portal_->moveToThread(&portalThread_);
        // Once the thread is running, calls to the portal are answered there, so a reader blocking
        // on the main thread still gets its reply.
        portalThread_.start();
        return *portal_;
    }

    void announce(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        FakePortal *portal = portal_;
        // Queues the call onto the portal's thread, so SettingChanged is emitted from there. The
        // lambda captures a copy of the pointer and the arguments by value.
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

TEST_F(PortalOnABus, ReadsTheDesktopPreference)
{
    startPortal(1);
    // Portal value 1 reads as Dark.
    EXPECT_EQ(PortalColorScheme().preference(), Preference::Dark);
}

TEST_F(PortalOnABus, ReadsAnOlderPortalThroughRead)
{
    // ReadOne is refused, so value 2 can only reach the reader through Read's nested variant, and
    // it reads as Light.
    startPortal(2, true);
    EXPECT_EQ(PortalColorScheme().preference(), Preference::Light);
}

TEST_F(PortalOnABus, FollowsTheDesktopWhenItChanges)
{
    startPortal(0);
    PortalColorScheme scheme;
    // Portal value 0 reads as no preference.
    EXPECT_EQ(scheme.preference(), Preference::None);
    QSignalSpy changed(&scheme, &platform::DesktopColorScheme::preferenceChanged);

    // Another setting changing is no news.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), uint(2));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), uint(1));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(scheme.preference(), Preference::Dark);
    // Announcements arrive in order, so a count of one after the color-scheme change shows that
    // the accent-color change emitted nothing.
    EXPECT_EQ(changed.count(), 1);

    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), uint(2));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(scheme.preference(), Preference::Light);
}

// No portal was started, so the bus itself answers that the name is missing. The 3 s bound checks
// that the reader returns on that answer rather than waiting out a timeout.
TEST_F(PortalOnABus, NoPortalOnTheBusMeansNoPreferenceWithoutWaiting)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(PortalColorScheme().preference(), Preference::None);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST_F(PortalOnABus, ReadsReducedMotionFromTheStandardKeyOrGnomesSwitch)
{
    // Each case pairs the keys the desktop publishes with the expected result. The third case
    // shows the standard key deciding even when GNOME's switch says otherwise.
    const std::pair<QVariantMap, bool> cases[] = {
        {{}, false},
        {{{QStringLiteral("org.freedesktop.appearance reduced-motion"), uint(1)}}, true},
        {{{QStringLiteral("org.freedesktop.appearance reduced-motion"), uint(0)},
             {QStringLiteral("org.gnome.desktop.interface enable-animations"), false}},
            false},
        {{{QStringLiteral("org.gnome.desktop.interface enable-animations"), false}}, true},
        {{{QStringLiteral("org.gnome.desktop.interface enable-animations"), true}}, false},
        {{{QStringLiteral("org.kde.kdeglobals.KDE AnimationDurationFactor"), 0.0}}, true},
    };
    for (const auto &[published, reduced] : cases) {
        startPortal(0, false, published);
        EXPECT_EQ(platform::PortalMotion().reduced(), reduced)
            << QStringList(published.keys()).join(u',').toStdString();
        // Tears down this case's portal by hand. Clearing portal_ afterwards makes the fixture's
        // own TearDown at the end of the test return early.
        TearDown();
        portal_ = nullptr;
    }
}

TEST_F(PortalOnABus, FollowsReducedMotionWhenTheDesktopChangesIt)
{
    startPortal(0, false, {{QStringLiteral("org.gnome.desktop.interface enable-animations"), true}});
    platform::PortalMotion motion;
    EXPECT_FALSE(motion.reduced());
    QSignalSpy changed(&motion, &platform::DesktopMotion::reducedChanged);
    // GNOME's enable-animations set to false means motion is reduced.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(motion.reduced());
}

TEST(PortalMotionValues, MapsEachSourcesValues)
{
    const QString standard = QStringLiteral("org.freedesktop.appearance");
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
    // `reduced` is empty where the value is not accepted for that key, or the key is not about
    // motion.
    struct Case {
        QString nameSpace;
        const char *key;
        QVariant value;
        std::optional<bool> reduced;
    };
    // Only 1 means reduced for the standard key, so 7 reads as false. A wrapped variant is
    // unwrapped, while a string or a wrongly typed GNOME value gives no answer.
    const Case cases[] = {
        {standard, "reduced-motion", uint(1), true},
        {standard, "reduced-motion", uint(0), false},
        {standard, "reduced-motion", uint(7), false},
        {standard, "reduced-motion", QVariant::fromValue(QDBusVariant(uint(1))), true},
        {standard, "reduced-motion", QStringLiteral("1"), std::nullopt},
        {gnome, "enable-animations", false, true},
        {gnome, "enable-animations", true, false},
        {gnome, "enable-animations", uint(0), std::nullopt},
        {kde, "AnimationDurationFactor", 0.0, true},
        {kde, "AnimationDurationFactor", 0.5, false},
        {standard, "color-scheme", uint(1), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::PortalMotion::fromPortalValue(c.nameSpace, QString::fromLatin1(c.key), c.value),
            c.reduced)
            << c.key << " " << c.value.typeName();
    }
}

TEST(PortalColorSchemeWithoutBus, NoSessionBusMeansNoPreference)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without the address the reader finds no session bus at all. The address is restored
    // afterwards only if one was set.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(PortalColorScheme().preference(), Preference::None);
    if (!saved.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

TEST(PortalColorSchemeValues, MapsThePortalValues)
{
    // Only 1 and 2 map to a scheme, and other numbers, strings and an empty value map to None.
    // Nested variants are unwrapped, two levels deep in the sixth case.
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
