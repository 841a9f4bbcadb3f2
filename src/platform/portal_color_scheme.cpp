#include "platform/portal_color_scheme.h"

#include "platform/portal_settings.h"

namespace platform {

namespace {

const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

} // namespace

std::unique_ptr<DesktopColorScheme> DesktopColorScheme::makeDefault()
{
    return std::make_unique<PortalColorScheme>();
}

PortalColorScheme::PortalColorScheme(QObject *parent)
    : DesktopColorScheme(parent)
{
    std::optional<QDBusConnection> bus = portal::sessionBus();
    if (!bus)
        return;
    if (const std::optional<QVariant> value = portal::read(*bus, appearanceNamespace, colorSchemeKey))
        preference_ = fromPortalValue(*value);
    // Subscribed after the blocking reads: Qt resolves the portal's owner for the match
    // asynchronously, and a blocking call made right after can leave it unresolved.
    bus->connect(portal::service, portal::path, portal::settingsInterface, QStringLiteral("SettingChanged"),
        this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

DesktopColorScheme::Preference PortalColorScheme::fromPortalValue(const QVariant &value)
{
    const QVariant plain = portal::unwrap(value);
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

void PortalColorScheme::onSettingChanged(
    const QString &nameSpace, const QString &key, const QDBusVariant &value)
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
