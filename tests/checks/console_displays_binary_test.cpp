// The real program's console options on displays they cannot use, and the platforms named
// that Parlio cannot show its windows on: one French line and exit 1 where an option opens a
// screen, a run without one where it needs none, and never Qt's abort or its English lines.
#include "display_starts.h"

#include "support/printers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using display_starts::Finished;
using display_starts::runWithout;
using display_starts::Variables;

// The display a start is given.
enum class GivenDisplay {
    unreachable, // DISPLAY names a display where no server answers
    refusing, // DISPLAY names a live server that refuses this user
    waylandAlone, // WAYLAND_DISPLAY only, as in a Wayland session without XWayland
    waylandVariable, // QT_QPA_PLATFORM=wayland, and no compositor
    waylandArgument, // Qt's argument "-platform wayland", and no compositor
    missingScreen, // DISPLAY names screen 5 of a live server that has one screen
    malformedScreen, // DISPLAY names a live server with a screen part that is no number
    negativeScreen, // DISPLAY names a live server's screen -1
    minimalNamed, // QT_QPA_PLATFORM=minimal, which draws in memory, and no DISPLAY
    offscreenNamed, // QT_QPA_PLATFORM=offscreen, and no DISPLAY
};

// The screen part a display name is given for a live server, by the given display.
QString screenPart(GivenDisplay display)
{
    switch (display) {
    case GivenDisplay::missingScreen:
        return QStringLiteral(".5");
    case GivenDisplay::malformedScreen:
        return QStringLiteral(".x");
    case GivenDisplay::negativeScreen:
        return QStringLiteral(".-1");
    default:
        return {};
    }
}

// Why "wayland" cannot be used on this machine, where no compositor runs.
QString waylandTrouble()
{
    return display_starts::waylandPluginInstalled()
        ? QStringLiteral("aucun compositeur Wayland ne répond")
        : QStringLiteral("le module Wayland de Qt n'est pas installé");
}

struct ConsoleCase {
    const char *label;
    // "%1" stands for a file in a fresh folder.
    QStringList arguments;
    GivenDisplay display;
    // The line said and exit 1; empty when the option runs and ends with 0. "%1" stands for
    // the display named, "%2" for why Wayland cannot be used, "%3" for the live server's
    // display without a screen part.
    QString refusal;
    // The last line the option prints when it runs; "%1" stands for the file.
    QString lastLine = {};
};

class ConsoleChecksOnBadDisplays : public ::testing::TestWithParam<ConsoleCase> { };

TEST_P(ConsoleChecksOnBadDisplays, SayOneFrenchLineOrRunWithoutAScreen)
{
    const ConsoleCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("image.png"));
    QStringList arguments = c.arguments;
    for (QString &argument : arguments)
        argument = argument.arg(file);

    QString display;
    std::unique_ptr<test_x11::PrivateXServer> server;
    Variables environment;
    switch (c.display) {
    case GivenDisplay::unreachable:
        display = display_starts::displayWithoutServer();
        environment.append({QStringLiteral("DISPLAY"), display});
        break;
    case GivenDisplay::refusing:
        server = display_starts::guardedXServer(folder.path());
        ASSERT_TRUE(server && !server->display().isEmpty()) << "Xvfb did not start";
        display = server->display();
        // No cookie for it.
        environment.append({QStringLiteral("DISPLAY"), display});
        environment.append({QStringLiteral("XAUTHORITY"), folder.filePath(QStringLiteral("aucun"))});
        break;
    case GivenDisplay::waylandAlone:
        environment.append({QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")});
        break;
    case GivenDisplay::waylandVariable:
        environment.append({QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")});
        break;
    case GivenDisplay::waylandArgument:
        arguments << QStringLiteral("-platform") << QStringLiteral("wayland");
        break;
    case GivenDisplay::missingScreen:
    case GivenDisplay::malformedScreen:
    case GivenDisplay::negativeScreen:
        server = std::make_unique<test_x11::PrivateXServer>();
        ASSERT_FALSE(server->display().isEmpty()) << "Xvfb did not start: " << server->said().toStdString();
        display = server->display() + screenPart(c.display);
        environment.append({QStringLiteral("DISPLAY"), display});
        break;
    case GivenDisplay::minimalNamed:
        environment.append({QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal")});
        break;
    case GivenDisplay::offscreenNamed:
        environment.append({QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")});
        break;
    }

    const Finished run = runWithout(arguments, environment, 120000);

    if (!c.refusal.isEmpty()) {
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        QString refusal = c.refusal;
        refusal.replace(QStringLiteral("%1"), display).replace(QStringLiteral("%2"), waylandTrouble());
        if (server)
            refusal.replace(QStringLiteral("%3"), server->display());
        EXPECT_EQ(run.err, refusal);
        return;
    }
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), c.lastLine.arg(file));
    if (arguments.contains(QStringLiteral("--render-maj"))) {
        EXPECT_TRUE(QFile::exists(file));
    }
}

const QString updateNeedsX11 = QStringLiteral("Parlio : --updatetest a besoin d'un affichage X11 (DISPLAY)");
const QString pasteNeedsX11 = QStringLiteral("Parlio : --pastetest a besoin d'un affichage X11 (DISPLAY)");
const QString appNeedsX11 = QStringLiteral("Parlio : l'application a besoin d'un affichage X11 (DISPLAY)");
const QString noScreenFive = QStringLiteral(" : le serveur de « %1 » n'a pas d'écran 5 ; utilise « %3 ».\n");
const QString notADisplayName
    = QStringLiteral(" : « %1 » n'est pas un nom d'affichage, qui s'écrit « :0 » ou « :0.1 ».\n");

INSTANTIATE_TEST_SUITE_P(Options, ConsoleChecksOnBadDisplays,
    ::testing::Values(
        // The update pop-up opens on the display named.
        ConsoleCase{"UpdateCheckOnAnUnreachableDisplay", {QStringLiteral("--updatetest")},
            GivenDisplay::unreachable, updateNeedsX11 + QStringLiteral(" : « %1 » injoignable.\n")},
        ConsoleCase{"UpdateCheckOnARefusingDisplay", {QStringLiteral("--updatetest")}, GivenDisplay::refusing,
            updateNeedsX11 + QStringLiteral(" : « %1 » refuse l'accès.\n")},
        ConsoleCase{"UpdateCheckOnWaylandNamed", {QStringLiteral("--updatetest")},
            GivenDisplay::waylandVariable,
            QStringLiteral(
                "Parlio : --updatetest ne peut pas utiliser la plateforme « wayland » (QT_QPA_PLATFORM) "
                ": %2 ; sans QT_QPA_PLATFORM, il faut un affichage X11 (DISPLAY).\n")},
        ConsoleCase{"UpdateCheckOnWaylandAsked", {QStringLiteral("--updatetest")},
            GivenDisplay::waylandArgument,
            QStringLiteral(
                "Parlio : --updatetest ne peut pas utiliser la plateforme « wayland » (-platform) : "
                "%2 ; sans -platform wayland, il faut un affichage X11 (DISPLAY).\n")},
        // With no display named for Parlio (a Wayland session's variable names none), the
        // pop-up is drawn in memory.
        ConsoleCase{"UpdateCheckOnWaylandAlone", {QStringLiteral("--updatetest")}, GivenDisplay::waylandAlone,
            {}, QStringLiteral("TOUT EST BON")},
        // A live server, named with a screen it does not have or a screen part that is no
        // number: Qt's X11 connection would fail on it and end in its abort.
        ConsoleCase{
            "TheApplicationOnAMissingScreen", {}, GivenDisplay::missingScreen, appNeedsX11 + noScreenFive},
        ConsoleCase{"PasteCheckOnAMissingScreen", {QStringLiteral("--pastetest")},
            GivenDisplay::missingScreen, pasteNeedsX11 + noScreenFive},
        ConsoleCase{"UpdateCheckOnAMissingScreen", {QStringLiteral("--updatetest")},
            GivenDisplay::missingScreen, updateNeedsX11 + noScreenFive},
        ConsoleCase{"TheApplicationOnAScreenThatIsNoNumber", {}, GivenDisplay::malformedScreen,
            appNeedsX11 + notADisplayName},
        ConsoleCase{"PasteCheckOnANegativeScreen", {QStringLiteral("--pastetest")},
            GivenDisplay::negativeScreen, pasteNeedsX11 + notADisplayName},
        // The platforms that draw in memory show the pop-up there; no focus can be seen
        // refused, so the pop-up's own refusal is what counts.
        ConsoleCase{"UpdateCheckOnMinimalNamed", {QStringLiteral("--updatetest")}, GivenDisplay::minimalNamed,
            {}, QStringLiteral("TOUT EST BON")},
        ConsoleCase{"UpdateCheckOnOffscreenNamed", {QStringLiteral("--updatetest")},
            GivenDisplay::offscreenNamed, {}, QStringLiteral("TOUT EST BON")},
        // The renderers draw in memory whatever platform or display is named.
        ConsoleCase{"UpdatePictureOnWaylandAsked", {QStringLiteral("--render-maj"), QStringLiteral("%1")},
            GivenDisplay::waylandArgument, {}, QStringLiteral("OK : %1")},
        ConsoleCase{"UpdatePictureOnAnUnreachableDisplay",
            {QStringLiteral("--render-maj"), QStringLiteral("%1"), QStringLiteral("--platform"),
                QStringLiteral("xcb")},
            GivenDisplay::unreachable, {}, QStringLiteral("OK : %1")},
        // A check that draws nothing runs whatever is named.
        ConsoleCase{"StreamCheckOnWaylandAsked", {QStringLiteral("--streamtest")},
            GivenDisplay::waylandArgument, {},
            QStringLiteral("OK noms de l'écran : [\"Léonie\", \"Mathis\", \"ShopNimbo\", \"Camille\", "
                           "\"Solène\", \"S28\", \"iPhone15\", \"Aurélien\"]")}),
    [](const auto &info) { return std::string(info.param.label); });

struct PlatformCase {
    const char *label;
    QString platform;
    // "l'application", or the flag given.
    QString what;
};

class UnusablePlatformNamedWithoutADisplay : public ::testing::TestWithParam<PlatformCase> { };

// A platform Parlio cannot show its windows on, with no screen: the line names it.
TEST_P(UnusablePlatformNamedWithoutADisplay, NamesItInOneFrenchLineAndEndsWithOne)
{
    const PlatformCase &c = GetParam();
    const QStringList arguments = c.what.startsWith(u'-') ? QStringList{c.what} : QStringList{};

    const Finished run = runWithout(arguments, {{QStringLiteral("QT_QPA_PLATFORM"), c.platform}});

    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err,
        QStringLiteral("Parlio : ") + c.what + QStringLiteral(" ne peut pas utiliser la plateforme « ")
            + c.platform
            + QStringLiteral(
                " » (QT_QPA_PLATFORM) : ce n'est ni X11 (xcb) ni Wayland ; sans QT_QPA_PLATFORM, il "
                "faut un affichage X11 (DISPLAY).\n"));
}

const QString theApplication = QStringLiteral("l'application");
const QString pasteFlag = QStringLiteral("--pastetest");

INSTANTIATE_TEST_SUITE_P(Platforms, UnusablePlatformNamedWithoutADisplay,
    ::testing::Values(PlatformCase{"AnUnknownName", QStringLiteral("nonsense"), theApplication},
        PlatformCase{"TheFramebuffer", QStringLiteral("linuxfb"), theApplication},
        PlatformCase{"EglOnTheDevice", QStringLiteral("eglfs"), theApplication},
        PlatformCase{"PasteCheckOnAnUnknownName", QStringLiteral("nonsense"), pasteFlag},
        PlatformCase{"PasteCheckOnTheFramebuffer", QStringLiteral("linuxfb"), pasteFlag},
        PlatformCase{"PasteCheckOnEgl", QStringLiteral("eglfs"), pasteFlag}),
    [](const auto &info) { return std::string(info.param.label); });

struct NamedBesideX11 {
    const char *label;
    Variables environment;
    QStringList arguments = {};
    // What the line says is named, and what to unset; empty when Parlio starts on X11.
    QString named = {};
    QString unset = {};
    // Why it cannot be used; empty for Wayland, whose trouble depends on the machine.
    QString why = {};
};

// The ids of the visible windows named exactly "Parlio" on `display`.
QByteArray parlioWindowsOn(const QString &display)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    search.setProcessEnvironment(environment);
    search.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^Parlio$")});
    search.waitForFinished(5000);
    return search.readAllStandardOutput().trimmed();
}

class UnusablePlatformNamedBesideX11 : public ::testing::TestWithParam<NamedBesideX11> { };

// A working X11 display and a platform named that Parlio cannot use: alone, the line names
// the platform as the cause and what to unset to use the display that is there; before X11
// in a list (or Wayland put first by a Wayland session), Parlio starts on X11 and says
// nothing of the platform passed over.
TEST_P(UnusablePlatformNamedBesideX11, NamesTheCauseOrStartsOnX11InSilence)
{
    const NamedBesideX11 &c = GetParam();
    const test_x11::PrivateXServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start: " << server.said().toStdString();
    Variables environment = c.environment;
    environment.append({QStringLiteral("DISPLAY"), server.display()});
    environment.append(
        {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus")});

    if (!c.named.isEmpty()) {
        const Finished run = runWithout(c.arguments, environment);
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        EXPECT_EQ(run.err,
            QStringLiteral("Parlio : l'application ne peut pas utiliser la plateforme « ") + c.named
                + QStringLiteral(" : ") + (c.why.isEmpty() ? waylandTrouble() : c.why)
                + QStringLiteral(" ; retire ") + c.unset
                + QStringLiteral(" pour passer par l'affichage X11 « ") + server.display()
                + QStringLiteral(" ».\n"));
        return;
    }
    QProcess parlio;
    QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        processEnvironment.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : environment)
        processEnvironment.insert(name, value);
    parlio.setProcessEnvironment(processEnvironment);
    parlio.start(qEnvironmentVariable("PARLIO_BINARY"), c.arguments);
    ASSERT_TRUE(parlio.waitForStarted(5000));
    QDeadlineTimer deadline(30000);
    while (parlioWindowsOn(server.display()).isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    EXPECT_FALSE(parlioWindowsOn(server.display()).isEmpty());
    EXPECT_EQ(parlio.state(), QProcess::Running);
    parlio.terminate();
    parlio.waitForFinished(5000);
    // Parlio's own log lines are French; Qt's would name the platform it passed over.
    const QString said = QString::fromUtf8(parlio.readAllStandardError());
    EXPECT_FALSE(said.contains(QStringLiteral("platform plugin"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("qt.qpa"))) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platforms, UnusablePlatformNamedBesideX11,
    ::testing::Values(
        NamedBesideX11{"WaylandNamed", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")}}, {},
            QStringLiteral("wayland » (QT_QPA_PLATFORM)"), QStringLiteral("QT_QPA_PLATFORM")},
        NamedBesideX11{"WaylandAsked", {}, {QStringLiteral("-platform"), QStringLiteral("wayland")},
            QStringLiteral("wayland » (-platform)"), QStringLiteral("-platform wayland")},
        NamedBesideX11{"TheFramebufferNamed",
            {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("linuxfb")}}, {},
            QStringLiteral("linuxfb » (QT_QPA_PLATFORM)"), QStringLiteral("QT_QPA_PLATFORM"),
            QStringLiteral("ce n'est ni X11 (xcb) ni Wayland")},
        NamedBesideX11{
            "WaylandBeforeX11", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb")}}},
        NamedBesideX11{
            "AnUnknownNameBeforeX11", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nonsense;xcb")}}},
        NamedBesideX11{"WaylandSession",
            {{QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
                {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")}}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
