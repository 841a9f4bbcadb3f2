#include "platform/accessibility_bus.h"

#include "platform/shared_slot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform {

namespace {

SharedSlot<AccessibilityBus> accessibilityBusSlot;

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int replyTimeoutMs = 2000;

} // namespace

AccessibilityBus &AccessibilityBus::shared()
{
    return accessibilityBusSlot.get([] { return std::make_unique<SessionAccessibilityBus>(); });
}

void AccessibilityBus::install(std::unique_ptr<AccessibilityBus> bus)
{
    accessibilityBusSlot.install(std::move(bus));
}

bool SessionAccessibilityBus::isEnabled() const
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    call << statusInterface << enabledProperty;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, replyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool SessionAccessibilityBus::enable()
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Set"));
    call << statusInterface << enabledProperty << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, replyTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace platform
