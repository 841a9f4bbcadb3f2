#include "platform/portal_settings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform::portal {

namespace {

constexpr int readTimeoutMs = 1000;

std::optional<QVariant> call(
    const QDBusConnection &bus, const QString &method, const QString &nameSpace, const QString &key)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, settingsInterface, method);
    message << nameSpace << key;
    const QDBusMessage reply = bus.call(message, QDBus::Block, readTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

} // namespace

std::optional<QVariant> read(const QDBusConnection &bus, const QString &nameSpace, const QString &key)
{
    if (auto value = call(bus, QStringLiteral("ReadOne"), nameSpace, key))
        return value;
    return call(bus, QStringLiteral("Read"), nameSpace, key);
}

QVariant unwrap(QVariant value)
{
    for (int depth = 0; depth < 4; ++depth) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = qvariant_cast<QDBusVariant>(value).variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = qvariant_cast<QDBusArgument>(value);
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            value = qdbus_cast<QDBusVariant>(argument).variant();
        } else
            break;
    }
    return value;
}

std::optional<QDBusConnection> sessionBus()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace platform::portal
