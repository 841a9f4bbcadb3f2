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
    // The watcher's own announcements, whoever owns its name now or later. An item registered
    // counts too: the toolkit may learn of a watcher that came back after this object did, and
    // its icon's registration is the moment it surely knows.
    const QString path = QStringLiteral("/StatusNotifierWatcher");
    for (const QString &signal :
        {QStringLiteral("StatusNotifierHostRegistered"), QStringLiteral("StatusNotifierHostUnregistered"),
            QStringLiteral("StatusNotifierItemRegistered"), QStringLiteral("StatusNotifierItemUnregistered")})
        bus.connect(watcherService(), path, watcherService(), signal, this, SLOT(hostsChanged()));
}

void StatusNotifierHosts::hostsChanged()
{
    Q_EMIT changed();
}

} // namespace platform
