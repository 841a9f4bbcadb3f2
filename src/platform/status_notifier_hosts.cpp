#include "platform/status_notifier_hosts.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace platform {

StatusNotifierHosts::StatusNotifierHosts(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    owner_ = new QDBusServiceWatcher(watcherService(), bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierHosts::changed);
    // The watcher's own announcements, whoever owns its name now or later.
    const QString path = QStringLiteral("/StatusNotifierWatcher");
    for (const QString &signal :
        {QStringLiteral("StatusNotifierHostRegistered"), QStringLiteral("StatusNotifierHostUnregistered")})
        bus.connect(watcherService(), path, watcherService(), signal, this, SLOT(hostsChanged()));
}

void StatusNotifierHosts::hostsChanged()
{
    Q_EMIT changed();
}

} // namespace platform
