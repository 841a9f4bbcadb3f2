// The real program on a private X server and session bus where a panel's StatusNotifier
// watcher runs: its tray icon registers with the silhouette, closing the main window leaves
// it running, and a second start exits at once and brings the first one's window back.
#include "status_notifier_watcher.h"

#include "support/x11/x11_input.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <optional>

namespace {

QString binary()
{
    return QString::fromLocal8Bit(qgetenv("PARLIO_BINARY"));
}

// The ids of the visible main windows: named exactly "Parlio" and wider than the pill, which
// bears the same name.
QStringList parlioWindows()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^Parlio$")});
    search.waitForFinished(5000);
    const QStringList named
        = QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList wide;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return wide;
    for (const QString &id : named) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, id.toULong(), &attributes) && attributes.width >= 600)
            wide.append(id);
    }
    XCloseDisplay(display);
    return wide;
}

QVariant itemProperty(const QString &service, const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    return answer.arguments().first().value<QDBusVariant>().variant();
}

// The sizes of the icon's pixmaps (a(iiay)), each with whether it has any visible pixel.
QList<std::pair<int, bool>> iconPixmaps(const QVariant &value)
{
    QList<std::pair<int, bool>> sizes;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray argb;
        argument.beginStructure();
        argument >> width >> height >> argb;
        argument.endStructure();
        bool visible = false;
        for (qsizetype i = 0; i + 3 < argb.size(); i += 4)
            visible = visible || static_cast<unsigned char>(argb.at(i)) > 0; // alpha first, network order
        sizes.append({width == height ? width : -1, visible});
    }
    argument.endArray();
    return sizes;
}

// One item of an exported menu (com.canonical.dbusmenu): its id, label and children.
struct MenuNode {
    int id = 0;
    QString label;
    QList<MenuNode> children;
};

MenuNode readMenuNode(const QDBusArgument &argument)
{
    MenuNode node;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.append(readMenuNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    node.label = properties.value(QStringLiteral("label")).toString();
    return node;
}

// The whole menu as a host reads it, without announcing any opening first (no AboutToShow).
std::optional<MenuNode> exportedMenu(const QString &service, const QString &path)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    get << 0 << -1 << QStringList();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() < 2)
        return std::nullopt;
    return readMenuNode(answer.arguments().at(1).value<QDBusArgument>());
}

QStringList labels(const MenuNode &node)
{
    QStringList all;
    for (const MenuNode &child : node.children)
        all << child.label << labels(child);
    return all;
}

std::optional<int> idOf(const MenuNode &node, const QString &label)
{
    for (const MenuNode &child : node.children) {
        if (child.label == label)
            return child.id;
        if (const auto found = idOf(child, label))
            return found;
    }
    return std::nullopt;
}

class TrayProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(watcher.publish()) << "no session bus"; }

    void TearDown() override
    {
        for (QProcess *process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    }

    StatusNotifierWatcher watcher;
    // Starts the program, waits for its window and tray icon, then closes the window.
    void startThenCloseItsWindow()
    {
        first.start(binary(), {});
        ASSERT_TRUE(first.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([] { return !parlioWindows().isEmpty(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, 10000));
        ASSERT_TRUE(test_x11::askToClose(parlioWindows().first().toULong()));
        ASSERT_TRUE(QTest::qWaitFor([] { return parlioWindows().isEmpty(); }, 10000));
    }

    QProcess first;
    QProcess second;
};

TEST_F(TrayProcess, IconRegistersWithTheSilhouetteAndTheTitle)
{
    first.start(binary(), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, 60000));
    const QString service = watcher.items().first();
    // The item registers before the starting program's event loop answers for it, which a
    // loaded machine can hold back for seconds.
    QString status;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (status = itemProperty(service, QStringLiteral("Status")).toString()) == u"Active"; },
        20000))
        << status.toStdString();
    const auto pixmaps = iconPixmaps(itemProperty(service, QStringLiteral("IconPixmap")));
    ASSERT_FALSE(pixmaps.isEmpty());
    for (const auto &[side, visible] : pixmaps) {
        EXPECT_GT(side, 0);
        EXPECT_TRUE(visible) << side;
    }
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TrayProcess, ClosingTheWindowKeepsParlioAndASecondStartShowsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(startThenCloseItsWindow());
    QTest::qWait(1000);
    EXPECT_EQ(first.state(), QProcess::Running) << "closing the last window must not quit";

    QElapsedTimer started;
    started.start();
    second.start(binary(), {});
    // It hands over and ends: bounded loosely, since a loaded machine starts a program slowly.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(started.elapsed(), 30000);

    EXPECT_TRUE(QTest::qWaitFor([] { return !parlioWindows().isEmpty(); }, 10000));
    EXPECT_EQ(parlioWindows().size(), 1);
    EXPECT_EQ(watcher.items().size(), 1) << "the second start must not make a tray icon of its own";
    EXPECT_EQ(first.state(), QProcess::Running);
}

// xfce4-panel, KDE and the AppIndicator extensions read the exported menu as it stands and
// show their own menu when it is empty: the items are there from the start, and "Quitter
// Parlio" chosen there ends the program.
TEST_F(TrayProcess, TheExportedMenuHoldsItsItemsWithoutBeingOpenedAndQuitEndsParlio)
{
    first.start(binary(), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, 60000));
    const QString service = watcher.items().first();
    QString path;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            path = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
            return !path.isEmpty();
        },
        20000));
    std::optional<MenuNode> menu;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = exportedMenu(service, path)).has_value(); }, 20000));
    const QStringList shown = labels(*menu);
    EXPECT_TRUE(shown.contains(QStringLiteral("Connecte-toi à Parlio pour dicter")))
        << shown.join(u'|').toStdString();
    const auto quit = idOf(*menu, QStringLiteral("Quitter Parlio"));
    ASSERT_TRUE(quit.has_value()) << shown.join(u'|').toStdString();

    QDBusMessage event = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    event << *quit << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    QDBusConnection::sessionBus().call(event, QDBus::Block, 5000);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// The session ending sends SIGTERM: Parlio quits in order (the store's last writes go out)
// instead of dying on the signal.
TEST_F(TrayProcess, TheSessionsEndQuitsInOrder)
{
    first.start(binary(), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, 60000));
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// What the idle program has mapped: FFmpeg's libraries (and the hundred-odd libraries they
// bring) are opened by the first recording, libpulse (and its codecs) by the first use of the
// sound server, not by the start.
TEST_F(TrayProcess, TheIdleProgramHasNotOpenedFFmpegNorPulseAudio)
{
    ASSERT_NO_FATAL_FAILURE(startThenCloseItsWindow());
    QTest::qWait(500);

    QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    ASSERT_TRUE(mapped.contains("libQt6Core")); // the list is the program's
    EXPECT_FALSE(mapped.contains("libavcodec"));
    EXPECT_FALSE(mapped.contains("libavformat"));
    EXPECT_FALSE(mapped.contains("libpulse"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

} // namespace
