#include "app/delegate/tray_icon.h"

#include "platform/desktop_color_scheme.h"

#include <QPixmap>

TrayIcon::TrayIcon(
    platform::DesktopColorScheme &scheme, std::function<void(QMenu &)> fillMenu, QObject *parent)
    : QObject(parent)
    , scheme_(scheme)
{
    connect(&menu_, &QMenu::aboutToShow, this, [this, fill = std::move(fillMenu)] { fill(menu_); });
    icon_.setContextMenu(&menu_);
    icon_.setToolTip(QStringLiteral("Parlio"));
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT clicked();
    });
    connect(&scheme_, &platform::DesktopColorScheme::preferenceChanged, this, &TrayIcon::followScheme);
    followScheme();
}

void TrayIcon::show()
{
    icon_.show();
}

QIcon TrayIcon::silhouette(look::TrayShade shade)
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(look::nimboTrayImage(side, shade)));
    return icon;
}

look::TrayShade TrayIcon::shadeFor(const platform::DesktopColorScheme &scheme)
{
    return scheme.preference() == platform::DesktopColorScheme::Preference::Dark ? look::TrayShade::light
                                                                                 : look::TrayShade::dark;
}

void TrayIcon::followScheme()
{
    shade_ = shadeFor(scheme_);
    icon_.setIcon(silhouette(shade_));
}
