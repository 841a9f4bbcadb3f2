#include "platform/portal_color_scheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <optional>

namespace platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The first read happens while the first window is being built: a missing portal must not
// hold the start-up for D-Bus's default 25 s.
constexpr int readTimeoutMs = 1000;

QVariant unwrap(QVariant value)
{
    // Read() (portal version 1) answers a variant inside a variant; ReadOne() a single one.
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

std::optional<QVariant> read(const QDBusConnection &bus, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << appearanceNamespace << colorSchemeKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, readTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

} // namespace

std::unique_ptr<DesktopColorScheme> DesktopColorScheme::makeDefault()
{
    return std::make_unique<PortalColorScheme>();
}

PortalColorScheme::PortalColorScheme(QObject *parent) : DesktopColorScheme(parent)
{
    // Without a session bus address Qt would try to autolaunch a bus of its own; a desktop
    // session always exports one, so its absence simply means "no portal".
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    std::optional<QVariant> value = read(bus, QStringLiteral("ReadOne"));
    if (!value)
        value = read(bus, QStringLiteral("Read"));
    if (value)
        preference_ = fromPortalValue(*value);
    // Subscribed after the blocking reads: Qt resolves the portal's owner for the match
    // asynchronously, and a blocking call made right after can leave it unresolved.
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

DesktopColorScheme::Preference PortalColorScheme::fromPortalValue(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    bool ok = false;
    const uint number = plain.toUInt(&ok);
    if (!ok)
        return Preference::None;
    switch (number) {
    case 1:
        return Preference::Dark;
    case 2:
        return Preference::Light;
    default:
        return Preference::None;
    }
}

void PortalColorScheme::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    const Preference next = fromPortalValue(value.variant());
    if (next == preference_)
        return;
    preference_ = next;
    Q_EMIT preferenceChanged();
}

} // namespace platform
