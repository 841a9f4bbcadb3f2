#include "settings/settings_permissions.h"

#include "platform/accessibility_bus.h"
#include "platform/trust_repair.h"

#include <QVariantMap>

namespace {

QVariantMap row(const char *title, const char *detail, const char *field, const char *fix)
{
    return {{QStringLiteral("title"), QString::fromUtf8(title)},
        {QStringLiteral("detail"), QString::fromUtf8(detail)},
        {QStringLiteral("field"), QString::fromUtf8(field)}, {QStringLiteral("fix"), QString::fromUtf8(fix)}};
}

} // namespace

QVariantList SettingsPermissions::rows()
{
    return {row("Micro", "Pour t'entendre pendant la dictée", "mic", "microphone"),
        row("Accessibilité", "Pour écrire dans les autres apps", "trusted", "accessibility"),
        row("Son des autres (réunions)", "Pour entendre les autres pendant un appel", "screen", "screen")};
}

QVariant SettingsPermissions::fix(const QString &which)
{
    if (which == QLatin1String("accessibility")) {
        // The request itself turns the access on here (there is no pane to visit and come
        // back from), so the row shows the answer at once.
        platform::TrustRepair::ask();
        return platform::AccessibilityBus::shared().isEnabled();
    }
    if (which == QLatin1String("microphone"))
        return true; // a Linux desktop grants the microphone without asking
    return {};
}
