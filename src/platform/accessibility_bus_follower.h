#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <optional>

class QDBusServiceWatcher;

namespace platform {

// The accessibility bus's IsEnabled as last known, kept true by the service's own change
// signal; forgotten when the service goes or another process takes its name. Lives on the
// application's thread, where the signals arrive; read from any thread.
class AccessibilityBusFollower : public QObject {
    Q_OBJECT

public:
    AccessibilityBusFollower();

    std::optional<bool> known() const;
    void set(bool enabled);

private Q_SLOTS:
    void propertiesChanged(
        const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    enum : int { unknown = -1 };
    std::atomic<int> known_{unknown};
    QDBusServiceWatcher *owner_ = nullptr;
};

} // namespace platform
