#include "checks/display_found.h"

#include "checks/command_line.h"
#include "platform/wayland_display.h"
#include "platform/x11_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include <utility>

namespace checks {

namespace {

// The last of Qt's arguments `name` ("-name" or "--name") with its value, as Qt reads them:
// the argument as written and its value; empty when none is given.
std::pair<QString, QString> lastQtArgument(QLatin1String name)
{
    std::pair<QString, QString> found;
    const QStringList &arguments = args().arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u'-' + name || argument == QLatin1String("--") + name) {
            found = {argument, arguments.at(i + 1)};
            ++i;
        }
    }
    return found;
}

// The display Qt's X11 platform connects to: its "-display" (or "--display") argument, the
// last one given, else DISPLAY.
QString namedX11Display()
{
    const auto [argument, display] = lastQtArgument(QLatin1String("display"));
    return argument.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
}

X11Found askNamedX11Display()
{
    X11Found found{namedX11Display()};
    if (found.name.isEmpty())
        return found;
    found.answer = platform::askX11Display(QFile::encodeName(found.name));
    return found;
}

// Whether Qt finds a Wayland platform plugin to load where it looks for platform plugins:
// Debian ships them apart (qt6-wayland), and without one Qt passes over every "wayland…"
// platform named.
bool waylandPluginInstalled()
{
    QStringList folders;
    const auto [argument, given] = lastQtArgument(QLatin1String("platformpluginpath"));
    const QString pluginPath
        = argument.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH") : given;
    if (!pluginPath.isEmpty())
        folders.append(pluginPath);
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

NamedPlatforms namedPlatforms()
{
    // Qt's argument wins over the variable.
    const auto [argument, platforms] = lastQtArgument(QLatin1String("platform"));
    if (!argument.isEmpty())
        return {platforms, argument};
    const QString variable = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (variable.isEmpty())
        return {};
    return {variable, QStringLiteral("QT_QPA_PLATFORM")};
}

DisplayFound findDisplay()
{
    DisplayFound found;
    found.named = namedPlatforms();
    // Parlio is an X11 program (under Xorg, or XWayland in a Wayland session): with nothing
    // named it goes to X11, where Qt would try Wayland first in a Wayland session.
    const QString platforms = found.named.value.isEmpty() ? QStringLiteral("xcb") : found.named.value;
    // Tried in order, as Qt does: one that cannot open its display is passed over for the next.
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        // Qt reads the names in any case.
        const QString name = entry.section(u':', 0, 0).toLower();
        if (name == QLatin1String("xcb")) {
            if (!found.x11Tried)
                found.x11 = askNamedX11Display();
            found.x11Tried = true;
            if (found.x11.answers()) {
                found.platform = entry;
                return found;
            }
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (!waylandPluginInstalled()) {
                found.trouble = PlatformTrouble::waylandPluginMissing;
            } else if (!platform::waylandDisplayAnswers()) {
                found.trouble = PlatformTrouble::noCompositor;
            } else {
                found.platform = entry;
                return found;
            }
        } else if (drawsInMemory(name)) {
            // Nothing to open.
            found.platform = entry;
            return found;
        } else {
            found.trouble = PlatformTrouble::notADesktop;
        }
    }
    // What Parlio would use without the platforms named, for the advice.
    if (!found.x11Tried)
        found.x11 = askNamedX11Display();
    return found;
}

bool displayNamed()
{
    return !namedPlatforms().value.isEmpty() || !namedX11Display().isEmpty();
}

bool drawsInMemory(const QString &name)
{
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace checks
