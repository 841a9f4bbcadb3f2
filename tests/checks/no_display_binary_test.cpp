// The real program started where no display can be reached: every start that needs one says
// so in one French line and ends with 1, rather than in Qt's abort. With no display named at
// all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), and with an X11 display named
// where no server answers, or only a Wayland one, which Parlio's X11 windows cannot use.
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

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

} // namespace
