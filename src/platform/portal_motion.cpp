#include "platform/portal_motion.h"

#include "platform/portal_settings.h"

#include <array>
#include <utility>

namespace platform {

namespace {

const std::array<std::pair<QString, QString>, 3> sources = {{
    {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion")},
    {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")},
    {QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor")},
}};

} // namespace

std::unique_ptr<DesktopMotion> DesktopMotion::makeDefault()
{
    return std::make_unique<PortalMotion>();
}

PortalMotion::PortalMotion(QObject *parent)
    : DesktopMotion(parent)
{
    std::optional<QDBusConnection> bus = portal::sessionBus();
    if (!bus)
        return;
    for (const auto &[nameSpace, key] : sources) {
        const std::optional<QVariant> value = portal::read(*bus, nameSpace, key);
        if (!value)
            continue;
        if (const std::optional<bool> reduced = fromPortalValue(nameSpace, key, *value)) {
            nameSpace_ = nameSpace;
            key_ = key;
            reduced_ = *reduced;
            break;
        }
    }
    // Subscribed after the blocking reads, as the colour scheme's reader does.
    bus->connect(portal::service, portal::path, portal::settingsInterface, QStringLiteral("SettingChanged"),
        this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> PortalMotion::fromPortalValue(
    const QString &nameSpace, const QString &key, const QVariant &value)
{
    const QVariant plain = portal::unwrap(value);
    if (nameSpace == sources[0].first && key == sources[0].second) {
        bool ok = false;
        const uint number = plain.toUInt(&ok);
        if (!ok || plain.metaType() == QMetaType::fromType<QString>())
            return std::nullopt;
        // Unknown values mean no preference.
        return number == 1;
    }
    if (nameSpace == sources[1].first && key == sources[1].second) {
        if (plain.metaType() != QMetaType::fromType<bool>())
            return std::nullopt;
        return !plain.toBool();
    }
    if (nameSpace == sources[2].first && key == sources[2].second) {
        bool ok = false;
        const double factor = plain.toDouble(&ok);
        if (!ok || plain.metaType() == QMetaType::fromType<QString>())
            return std::nullopt;
        return factor <= 0;
    }
    return std::nullopt;
}

void PortalMotion::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    // A desktop that answered from nowhere at start may publish later; the first source that
    // speaks becomes the one followed.
    if (!nameSpace_.isEmpty() && (nameSpace != nameSpace_ || key != key_))
        return;
    const std::optional<bool> reduced = fromPortalValue(nameSpace, key, value.variant());
    if (!reduced)
        return;
    nameSpace_ = nameSpace;
    key_ = key;
    if (*reduced == reduced_)
        return;
    reduced_ = *reduced;
    Q_EMIT reducedChanged();
}

} // namespace platform
