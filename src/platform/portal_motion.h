#pragma once

#include "platform/desktop_motion.h"

#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {

// Reads the reduced-motion preference from the desktop portal's Settings interface and
// follows its SettingChanged signal. Desktops publish it in one of three places, tried in
// this order:
//   "org.freedesktop.appearance" "reduced-motion" (u): 1 reduced, 0 no preference;
//   "org.gnome.desktop.interface" "enable-animations" (b): false reduces (GNOME's switch);
//   "org.kde.kdeglobals.KDE" "AnimationDurationFactor" (d): 0 reduces (Plasma's slider).
// No session bus, no portal or none of the keys all read as motion allowed.
class PortalMotion final : public DesktopMotion {
    Q_OBJECT
public:
    explicit PortalMotion(QObject *parent = nullptr);

    bool reduced() const override { return reduced_; }

    // What one portal value says, by its namespace and key: reduced, allowed, or nothing when
    // the key is not one of the three or the value is of an unexpected kind.
    static std::optional<bool> fromPortalValue(
        const QString &nameSpace, const QString &key, const QVariant &value);

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    // The source the desktop answered from; only its changes count afterwards.
    QString nameSpace_;
    QString key_;
    bool reduced_ = false;
};

} // namespace platform
