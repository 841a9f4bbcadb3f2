#pragma once

#include "platform/desktop_color_scheme.h"

#include <QDBusVariant>

namespace platform {

// Reads "color-scheme" of the "org.freedesktop.appearance" namespace from the desktop portal
// (org.freedesktop.portal.Settings on the session bus) and follows its SettingChanged signal.
// Portal values: 0 no preference, 1 prefer dark, 2 prefer light. No session bus, no portal or
// an unexpected value all read as no preference.
class PortalColorScheme final : public DesktopColorScheme {
    Q_OBJECT
public:
    explicit PortalColorScheme(QObject *parent = nullptr);

    Preference preference() const override { return preference_; }

    // Maps a portal value (unwrapping nested variants) to a preference.
    static Preference fromPortalValue(const QVariant &value);

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    Preference preference_ = Preference::None;
};

} // namespace platform
