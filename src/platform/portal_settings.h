#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::portal {

// The desktop portal's Settings interface, where desktops publish the preferences toolkits
// follow (colour scheme, reduced motion, …).
inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The value of `key` in `nameSpace`, through ReadOne(), else the older Read(); nothing when
// the bus has no portal, the portal does not know the key or does not answer within 1 s
// (the first reads happen while the first window is built: a missing portal must not hold
// the start-up for D-Bus's default 25 s).
std::optional<QVariant> read(const QDBusConnection &bus, const QString &nameSpace, const QString &key);

// The plain value inside the variants the portal wraps it in (Read() answers a variant in a
// variant, ReadOne() and SettingChanged a single one).
QVariant unwrap(QVariant value);

// The session bus when the session exports one; without an address Qt would try to
// autolaunch a bus of its own, and a desktop session always exports one.
std::optional<QDBusConnection> sessionBus();

} // namespace platform::portal
