#include "checks/launch.h"

#include "app/delegate/application_run.h"
#include "checks/command_line.h"
#include "platform/x11_display.h"

#include <QFile>
#include <QStringList>

namespace checks {

namespace {

// The display Qt's X11 platform connects to: its "-display" (or "--display") argument, the
// last one given, else DISPLAY.
QString namedX11Display()
{
    QString name = qEnvironmentVariable("DISPLAY");
    const QStringList &arguments = args().arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-display") || arguments.at(i) == QLatin1String("--display"))
            name = arguments.at(++i);
    }
    return name;
}

} // namespace

int launchApplication(int &argc, char **argv)
{
    return runApplication(argc, argv);
}

DisplayFound findDisplay()
{
    QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Parlio is an X11 program (under Xorg, or XWayland in a Wayland session).
    if (platforms.isEmpty())
        platforms = QStringLiteral("xcb");
    DisplayFound found;
    // A list of platforms, tried in order, each with its options after a colon.
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name == QLatin1String("xcb")) {
            const QString display = namedX11Display();
            if (display.isEmpty())
                continue;
            if (platform::x11DisplayAnswers(QFile::encodeName(display)))
                return DisplayFound{true, {}};
            found.unanswered = display;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
                return DisplayFound{true, {}};
        } else {
            return DisplayFound{true, {}}; // one that draws in memory or on a device: Qt's to judge
        }
    }
    return found;
}

} // namespace checks
