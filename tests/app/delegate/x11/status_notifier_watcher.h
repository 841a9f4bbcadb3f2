#pragma once

#include <QObject>
#include <QStringList>

// A StatusNotifier watcher with a host, as a desktop's panel publishes it on the session
// bus: tray icons of other programs register with it. It records the services that did.
class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Takes the watcher's name and path on the session bus; false when it cannot.
    bool publish();
    // Lets both go, as a panel that ends does; the icons it knew are forgotten.
    void withdraw();

    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};
