// The real program started where no display can be reached: every start that needs one says
// so in one French line and ends with 1, rather than in Qt's abort. With no display named at
// all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), with an X11 display named where
// no server answers, or one whose server refuses this user, or only a Wayland one, which
// Parlio's X11 windows cannot use, and with Wayland asked for where no compositor answers.
#include "support/x11/private_x_server.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

struct Finished {
    int code = -1;
    QString out;
    QString err;
};

// The program with the display variables removed, then `set` applied.
Finished runWithout(const QStringList &arguments, const QList<std::pair<QString, QString>> &set = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : set)
        environment.insert(name, value);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("PARLIO_BINARY"), arguments);
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
        QString::fromUtf8(program.readAllStandardOutput()),
        QString::fromUtf8(program.readAllStandardError())};
}

QString lineFor(const QString &what, const QString &tail = {})
{
    return QStringLiteral("Parlio : ") + what + QStringLiteral(" a besoin d'un affichage X11 (DISPLAY)")
        + tail + QStringLiteral(".\n");
}

struct Start {
    const char *label;
    QStringList arguments;
    // What needs the display, as the line names it.
    QString what;
};

class EveryStartWithoutADisplay : public ::testing::TestWithParam<Start> { };

TEST_P(EveryStartWithoutADisplay, SaysSoInOneFrenchLineAndEndsWithOne)
{
    const Finished run = runWithout(GetParam().arguments);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, lineFor(GetParam().what));
}

INSTANTIATE_TEST_SUITE_P(Starts, EveryStartWithoutADisplay,
    ::testing::Values(Start{"TheApplication", {}, QStringLiteral("l'application")},
        // A flag without the folder it needs counts as absent: the application starts.
        Start{"AFlagShortOfItsFolder", {QStringLiteral("--snapshot")}, QStringLiteral("l'application")},
        Start{"AnArgumentOfNoFlag", {QStringLiteral("--bonjour")}, QStringLiteral("l'application")},
        Start{"ACheckShortOfItsText", {QStringLiteral("--transformtest"), QStringLiteral("traduis")},
            QStringLiteral("l'application")},
        Start{"MeetingPanelCheck", {QStringLiteral("--meetingpaneltest")},
            QStringLiteral("--meetingpaneltest")},
        Start{"PasteCheck", {QStringLiteral("--pastetest")}, QStringLiteral("--pastetest")}),
    [](const auto &info) { return std::string(info.param.label); });

// Whether anything listens for X clients of display `number`: its socket in /tmp/.X11-unix,
// the abstract socket of the same name, or its TCP port.
bool displayTaken(int number)
{
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    if (QFile::exists(socket))
        return true;
    QFile unixSockets(QStringLiteral("/proc/net/unix"));
    if (unixSockets.open(QIODevice::ReadOnly)
        && unixSockets.readAll().contains(QByteArray("@" + socket.toLatin1() + "\n")))
        return true;
    const QByteArray port = QByteArray::number(6000 + number, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile tcp(QString::fromLatin1(table));
        if (tcp.open(QIODevice::ReadOnly) && tcp.readAll().contains(QByteArray(":" + port + " ")))
            return true;
    }
    return false;
}

// A display name where no X server answers: a stale DISPLAY left after the desktop closed.
QString displayWithoutServer()
{
    int number = 987;
    while (displayTaken(number))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

struct UnreachableStart {
    const char *label;
    QStringList arguments;
    QString what;
    // Display variables set, "%1" standing for a display with no server.
    QList<std::pair<QString, QString>> environment;
    // Whether the line names the display that did not answer.
    bool named;
};

class EveryStartOnAnUnreachableDisplay : public ::testing::TestWithParam<UnreachableStart> { };

TEST_P(EveryStartOnAnUnreachableDisplay, SaysSoInOneFrenchLineAndEndsWithOne)
{
    const QString display = displayWithoutServer();
    QStringList arguments = GetParam().arguments;
    for (QString &argument : arguments)
        argument = argument.arg(display);
    QList<std::pair<QString, QString>> environment = GetParam().environment;
    for (auto &[name, value] : environment)
        value = value.arg(display);

    const Finished run = runWithout(arguments, environment);

    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err,
        lineFor(GetParam().what,
            GetParam().named ? QStringLiteral(" : « %1 » injoignable").arg(display) : QString()));
}

const QString displayVariable = QStringLiteral("DISPLAY");
const QString waylandVariable = QStringLiteral("WAYLAND_DISPLAY");
const QString platformVariable = QStringLiteral("QT_QPA_PLATFORM");

INSTANTIATE_TEST_SUITE_P(UnreachableDisplay, EveryStartOnAnUnreachableDisplay,
    ::testing::Values(UnreachableStart{"TheApplication", {}, QStringLiteral("l'application"),
                          {{displayVariable, QStringLiteral("%1")}}, true},
        UnreachableStart{"PasteCheck", {QStringLiteral("--pastetest")}, QStringLiteral("--pastetest"),
            {{displayVariable, QStringLiteral("%1")}}, true},
        UnreachableStart{"MeetingPanelCheck", {QStringLiteral("--meetingpaneltest")},
            QStringLiteral("--meetingpaneltest"), {{displayVariable, QStringLiteral("%1")}}, true},
        UnreachableStart{"AFlagShortOfItsFolder", {QStringLiteral("--snapshot")},
            QStringLiteral("l'application"), {{displayVariable, QStringLiteral("%1")}}, true},
        // The X11 platform asked for by name.
        UnreachableStart{"TheApplicationOnX11ByName", {}, QStringLiteral("l'application"),
            {{displayVariable, QStringLiteral("%1")}, {platformVariable, QStringLiteral("xcb")}}, true},
        // Qt's own argument names the display in place of DISPLAY.
        UnreachableStart{"TheApplicationGivenItsDisplay", {QStringLiteral("-display"), QStringLiteral("%1")},
            QStringLiteral("l'application"), {}, true},
        // A Wayland session without XWayland: nothing X11 to show the windows on.
        UnreachableStart{"TheApplicationOnWaylandAlone", {}, QStringLiteral("l'application"),
            {{waylandVariable, QStringLiteral("wayland-0")}}, false},
        UnreachableStart{"MeetingPanelCheckOnWaylandAlone", {QStringLiteral("--meetingpaneltest")},
            QStringLiteral("--meetingpaneltest"), {{waylandVariable, QStringLiteral("wayland-0")}}, false}),
    [](const auto &info) { return std::string(info.param.label); });

// One entry of an authority file (the format libXau reads): a cookie for every address and
// display (the "wild" family, no display number), which a client sends to any server and a
// server started with the file takes.
QByteArray authorityEntry(const QByteArray &cookie)
{
    const auto counted = [](const QByteArray &field) -> QByteArray {
        const auto size = quint16(field.size());
        QByteArray bytes;
        bytes.append(char(size >> 8)).append(char(size & 0xff)).append(field);
        return bytes;
    };
    QByteArray entry("\xff\xff", 2); // the wild family
    entry.append(counted({})).append(counted({})).append(counted(QByteArrayLiteral("MIT-MAGIC-COOKIE-1")));
    return entry.append(counted(cookie));
}

QByteArray randomCookie()
{
    QByteArray cookie(16, '\0');
    for (char &byte : cookie)
        byte = char(QRandomGenerator::global()->bounded(256));
    return cookie;
}

// A live X server that lets in only the holders of its cookie, as a display manager starts
// one ("-auth <file>"), on a display of its own; none when the cookie could not be written.
std::unique_ptr<test_x11::PrivateXServer> guardedXServer(const QString &folder)
{
    const QString cookieFile = folder + QStringLiteral("/serveur.xauth");
    QFile file(cookieFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(authorityEntry(randomCookie())) <= 0)
        return nullptr;
    file.close();
    return std::make_unique<test_x11::PrivateXServer>(QStringList{QStringLiteral("-auth"), cookieFile});
}

struct RefusedStart {
    const char *label;
    // What XAUTHORITY holds: nothing, or a file with a cookie the server does not know.
    bool strangersCookie;
};

class RefusedDisplay : public ::testing::TestWithParam<RefusedStart> { };

// A display that answers but refuses this user (a server started with its own cookie, the
// user's authority file empty or holding another cookie): one French line that says so, not
// that the display cannot be reached, and not a word from the X libraries beside it.
TEST_P(RefusedDisplay, SaysItRefusesAccessInOneFrenchLineAndEndsWithOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::unique_ptr<test_x11::PrivateXServer> guarded = guardedXServer(folder.path());
    ASSERT_TRUE(guarded) << "the server's cookie could not be written";
    const test_x11::PrivateXServer &server = *guarded;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start: " << server.said().toStdString();
    QString authority;
    if (GetParam().strangersCookie) {
        authority = folder.path() + QStringLiteral("/utilisateur.xauth");
        QFile file(authority);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(authorityEntry(randomCookie())), 0);
    }

    const Finished run
        = runWithout({}, {{displayVariable, server.display()}, {QStringLiteral("XAUTHORITY"), authority}});

    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err,
        lineFor(QStringLiteral("l'application"),
            QStringLiteral(" : « %1 » refuse l'accès").arg(server.display())));
}

INSTANTIATE_TEST_SUITE_P(Authorisations, RefusedDisplay,
    ::testing::Values(RefusedStart{"NoCookie", false}, RefusedStart{"AnotherCookie", true}),
    [](const auto &info) { return std::string(info.param.label); });

// Whether Qt could load a Wayland platform plugin from its own plugin folder.
bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

struct WaylandStart {
    const char *label;
    QString platforms;
    // Whether a dead X11 display is named too (DISPLAY), which the line then names.
    bool deadX11;
    // Whether something takes connections at the Wayland socket.
    bool socketListens;
};

class WaylandNamedButAbsent : public ::testing::TestWithParam<WaylandStart> { };

// Wayland asked for by name (QT_QPA_PLATFORM), WAYLAND_DISPLAY naming a socket in the runtime
// folder, and no compositor that Qt could use there: Qt tries the platforms named in their
// order and ends in its abort when none opens its display. Parlio says so in its French line
// first, naming the X11 display that did not answer when one was named after Wayland.
TEST_P(WaylandNamedButAbsent, SaysSoInOneFrenchLineAndEndsWithOne)
{
    const WaylandStart &c = GetParam();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QLocalServer compositor;
    if (c.socketListens) {
        // A socket that takes connections, as a compositor's does, where Qt has no Wayland
        // plugin to speak to it.
        if (waylandPluginInstalled())
            GTEST_SKIP() << "a Wayland platform plugin is installed: Qt would speak to this socket";
        ASSERT_TRUE(compositor.listen(runtime.path() + QStringLiteral("/wayland-0")));
    }
    const QString dead = displayWithoutServer();
    QList<std::pair<QString, QString>> environment{{platformVariable, c.platforms},
        {waylandVariable, QStringLiteral("wayland-0")}, {QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()}};
    if (c.deadX11)
        environment.append({displayVariable, dead});

    const Finished run = runWithout({}, environment);

    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err,
        lineFor(QStringLiteral("l'application"),
            c.deadX11 ? QStringLiteral(" : « %1 » injoignable").arg(dead) : QString()));
}

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandNamedButAbsent,
    ::testing::Values(WaylandStart{"WaylandAlone", QStringLiteral("wayland"), false, false},
        WaylandStart{"WaylandThenX11", QStringLiteral("wayland;xcb"), true, false},
        WaylandStart{"WaylandWithoutItsPlugin", QStringLiteral("wayland"), false, true},
        WaylandStart{"WaylandWithoutItsPluginThenX11", QStringLiteral("wayland;xcb"), true, true}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
