/*
 * Reports whether the session's accessibility bus is enabled, and asks for it to be enabled,
 * through the session D-Bus's org.a11y.Bus service. SessionAccessibilityBus first asks its
 * AccessibilityBusFollower, which caches IsEnabled in an atomic and keeps it current from the
 * service's PropertiesChanged signal and from changes of the name's owner. Only when that cache
 * holds nothing does isEnabled make a blocking Get call, and it stores the answer back. enable
 * sends a blocking Set and, once the service replies, records true at once. Without a
 * QCoreApplication there is no follower, so every read is a blocking call.
 */
#include "platform/accessibility_bus.h"

#include "platform/accessibility_bus_follower.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace platform {

namespace {

SharedSlot<AccessibilityBus> accessibilityBusSlot;

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Bounds every blocking call to the service, so a missing or stuck service holds the calling
// thread for at most two seconds.
constexpr int replyTimeoutMs = 2000;

} // namespace

AccessibilityBus &AccessibilityBus::shared()
{
    // The lambda supplies the session-bus implementation as the slot's default object.
    return accessibilityBusSlot.get([] { return std::make_unique<SessionAccessibilityBus>(); });
}

void AccessibilityBus::install(std::unique_ptr<AccessibilityBus> bus)
{
    accessibilityBusSlot.install(std::move(bus));
}

AccessibilityBusFollower::AccessibilityBusFollower()
{
    // Signals reach an object through its thread's event loop: the application's.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Followed before the first question, so that no change falls between the two.
    bus.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // Parented to the follower, so it is destroyed with it; it fires when the org.a11y.Bus name
    // loses or gains an owner.
    owner_ = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // A service that went, or came back, holds its own value: asked again at the next read.
    connect(owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { known_.store(unknown); });
}

std::optional<bool> AccessibilityBusFollower::known() const
{
    // Three values share one atomic (-1 unknown, 0 disabled, 1 enabled), so a reader on another
    // thread always sees a whole value.
    const int value = known_.load();
    if (value == unknown)
        return std::nullopt;
    return value != 0;
}

void AccessibilityBusFollower::set(bool enabled)
{
    known_.store(enabled ? 1 : 0);
}

void AccessibilityBusFollower::propertiesChanged(
    const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    // The first argument names the interface whose properties changed; only org.a11y.Status
    // carries IsEnabled.
    if (interface != statusInterface)
        return;
    // A new value wins over an invalidation; an invalidated IsEnabled that comes without a value
    // drops the cache, so the next isEnabled asks the service.
    if (const auto found = changed.constFind(enabledProperty); found != changed.constEnd())
        set(found->toBool());
    else if (invalidated.contains(enabledProperty))
        known_.store(unknown);
}

// Without an application object there is no thread for the follower's signals, so none is made and
// isEnabled always asks the service.
SessionAccessibilityBus::SessionAccessibilityBus()
    : follower_(QCoreApplication::instance() ? std::make_unique<AccessibilityBusFollower>() : nullptr)
{
}

SessionAccessibilityBus::~SessionAccessibilityBus() = default;

bool SessionAccessibilityBus::isEnabled() const
{
    if (follower_) {
        if (const std::optional<bool> known = follower_->known())
            return *known;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    call << statusInterface << enabledProperty;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, replyTimeoutMs);
    // No answer (no service yet) is not remembered: the next read asks again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get answers with a D-Bus variant, unwrapped twice: first the QDBusVariant, then
    // its QVariant. For example, a variant holding true gives true.
    const bool enabled = reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    if (follower_)
        follower_->set(enabled);
    return enabled;
}

bool SessionAccessibilityBus::enable()
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Set"));
    call << statusInterface << enabledProperty << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, replyTimeoutMs);
    // Only whether the service replied counts, because a Set reply carries no value.
    const bool accepted = reply.type() == QDBusMessage::ReplyMessage;
    // The service's own signal says so too, but only once this thread's loop turns.
    if (accepted && follower_)
        follower_->set(true);
    return accepted;
}

} // namespace platform
