// The real program started where no display can be reached: every start that needs one says
// so in one French line and ends with 1, rather than in Qt's abort. With no display named at
// all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), with an X11 display named where
// no server answers, or one whose server refuses this user, or only a Wayland one, which
// Parlio's X11 windows cannot use, and with Wayland asked for where no compositor answers.
#include "display_starts.h"

#include "support/printers.h"

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using display_starts::displayWithoutServer;
using display_starts::Finished;
using display_starts::guardedXServer;
using display_starts::runWithout;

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
        ASSERT_GT(file.write(display_starts::strangersAuthority()), 0);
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
// first: with X11 named after Wayland, the X11 line naming the display that did not answer;
// with Wayland alone, the platform that cannot be used, why, and what it takes without it.
TEST_P(WaylandNamedButAbsent, SaysSoInOneFrenchLineAndEndsWithOne)
{
    const WaylandStart &c = GetParam();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QLocalServer compositor;
    if (c.socketListens) {
        // A socket that takes connections, as a compositor's does, where Qt has no Wayland
        // plugin to speak to it.
        if (display_starts::waylandPluginInstalled())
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
    if (c.platforms.contains(QStringLiteral("xcb"))) {
        EXPECT_EQ(run.err,
            lineFor(QStringLiteral("l'application"),
                c.deadX11 ? QStringLiteral(" : « %1 » injoignable").arg(dead) : QString()));
    } else {
        // Nothing takes connections, or Qt has no plugin to speak to what does.
        const QString why = c.socketListens || !display_starts::waylandPluginInstalled()
            ? QStringLiteral("le module Wayland de Qt n'est pas installé")
            : QStringLiteral("aucun compositeur Wayland ne répond");
        EXPECT_EQ(run.err,
            QStringLiteral("Parlio : l'application ne peut pas utiliser la plateforme « wayland » "
                           "(QT_QPA_PLATFORM) : ")
                + why + QStringLiteral(" ; sans QT_QPA_PLATFORM, il faut un affichage X11 (DISPLAY).\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandNamedButAbsent,
    ::testing::Values(WaylandStart{"WaylandAlone", QStringLiteral("wayland"), false, false},
        WaylandStart{"WaylandThenX11", QStringLiteral("wayland;xcb"), true, false},
        WaylandStart{"WaylandWithoutItsPlugin", QStringLiteral("wayland"), false, true},
        WaylandStart{"WaylandWithoutItsPluginThenX11", QStringLiteral("wayland;xcb"), true, true}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
