#pragma once

#include <QObject>

class QDBusServiceWatcher;

namespace platform {

// Tells when the session bus's StatusNotifier side may have changed: the watcher (which a
// panel publishes: KDE's, xfce4-panel's, GNOME's AppIndicator extension) taking or leaving its
// name, or announcing that a host (the part that draws the icons) or an item (an icon)
// registered or unregistered.
// It only tells: whoever shows a tray icon asks its toolkit whether the icon can now be seen.
// Without a session bus it never tells anything.
class StatusNotifierHosts : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierHosts(QObject *parent = nullptr);

    static QString watcherService() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void hostsChanged();

private:
    QDBusServiceWatcher *owner_ = nullptr;
};

} // namespace platform
