#include "checks/launch.h"

#include "app/delegate/application_run.h"

#include <QStringList>

namespace checks {

int launchApplication(int &argc, char **argv)
{
    return runApplication(argc, argv);
}

bool displayReachable()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        return x11 || wayland;
    // A list of platforms, tried in order, each with its options after a colon.
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name == QLatin1String("xcb")) {
            if (x11)
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland)
                return true;
        } else {
            return true; // one that draws in memory or on a device: Qt's to judge
        }
    }
    return false;
}

} // namespace checks
