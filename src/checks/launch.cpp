#include "checks/launch.h"

#include "app/delegate/application_run.h"
#include "checks/command_line.h"
#include "platform/wayland_display.h"
#include "platform/x11_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

namespace checks {

namespace {

// The value of the last of Qt's arguments `name` ("-name" or "--name"), else `fallback`.
QString lastQtArgument(QLatin1String name, QString fallback)
{
    const QStringList &arguments = args().arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u'-' + name || argument == QLatin1String("--") + name)
            fallback = arguments.at(++i);
    }
    return fallback;
}

// The display Qt's X11 platform connects to: its "-display" (or "--display") argument, the
// last one given, else DISPLAY.
QString namedX11Display()
{
    return lastQtArgument(QLatin1String("display"), qEnvironmentVariable("DISPLAY"));
}

// Whether Qt finds a Wayland platform plugin to load where it looks for platform plugins:
// Debian ships them apart (qt6-wayland), and without one Qt passes over every "wayland…"
// platform named.
bool waylandPluginInstalled()
{
    QStringList folders;
    const QString given = lastQtArgument(
        QLatin1String("platformpluginpath"), qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
    if (!given.isEmpty())
        folders.append(given);
    for (const QString &root : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders.append(root + QStringLiteral("/platforms"));
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    // Qt also looks beside the program (the application has no object yet to say where).
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!program.isEmpty())
        folders.append(QFileInfo(program).path() + QStringLiteral("/platforms"));
    for (const QString &folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

int launchApplication(int &argc, char **argv)
{
    return runApplication(argc, argv);
}

DisplayFound findDisplay()
{
    // Qt's "-platform" argument, else QT_QPA_PLATFORM, names the platforms Qt tries.
    QString platforms = lastQtArgument(QLatin1String("platform"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    // Parlio is an X11 program (under Xorg, or XWayland in a Wayland session).
    if (platforms.isEmpty())
        platforms = QStringLiteral("xcb");
    DisplayFound found;
    // A list of platforms, tried in order, each with its options after a colon: one that
    // cannot open its display is passed over for the next.
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name == QLatin1String("xcb")) {
            const QString display = namedX11Display();
            if (display.isEmpty())
                continue;
            const platform::X11Display answer = platform::askX11Display(QFile::encodeName(display));
            if (answer == platform::X11Display::Answers)
                return DisplayFound{true, {}, false};
            found.named = display;
            found.refused = answer == platform::X11Display::Refused;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (waylandPluginInstalled() && platform::waylandDisplayAnswers())
                return DisplayFound{true, {}, false};
        } else {
            return DisplayFound{true, {}, false}; // one that draws in memory or on a device: Qt's to judge
        }
    }
    return found;
}

} // namespace checks
