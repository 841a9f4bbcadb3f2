/*
 * Stands in for a panel's StatusNotifier watcher on the session bus. publish claims the well-known
 * name and exports this object, each RegisterStatusNotifierItem call appends its service and emits
 * the signal, and withdraw releases both and empties the list.
 */
#include "status_notifier_watcher.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>

bool StatusNotifierWatcher::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The && chain stops at the first failure, so a refused name never leads to exporting the
    // object.
    return bus.isConnected() && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))
        && bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                | QDBusConnection::ExportAllProperties);
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString &service)
{
    items_.append(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void StatusNotifierWatcher::withdraw()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    items_.clear();
}
