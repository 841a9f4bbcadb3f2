/*
 * Keeps the tray icon's menu in step with the state given by `read_`. refresh() compares a fresh
 * read with the last one built and rebuilds only on a difference. refreshSoon() folds its calls
 * into one zero-interval single-shot timer. The silhouette is redrawn whenever the desktop's
 * colour preference changes.
 */
#include "app/delegate/tray_icon.h"

#include "platform/desktop_color_scheme.h"

#include <QPixmap>

TrayIcon::TrayIcon(platform::DesktopColorScheme &scheme, ReadState read, Act act, QObject *parent)
    : QObject(parent)
    , scheme_(scheme)
    , read_(std::move(read))
    , act_(std::move(act))
{
    // At interval zero the single-shot timer fires on the next turn of the event loop, and start()
    // on a pending timer restarts it, so many calls before then give one refresh.
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    connect(&soon_, &QTimer::timeout, this, &TrayIcon::refresh);
    // Filled before the icon exports it: a host may read it as soon as the icon registers.
    refresh();
    // The XEmbed tray opens the menu itself: a last look at the state costs nothing there.
    connect(&menu_, &QMenu::aboutToShow, this, &TrayIcon::refresh);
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

void TrayIcon::refresh()
{
    StatusMenuState state = read_();
    // shown_ is empty until the first refresh, so the first read always builds the menu.
    if (shown_ == state)
        return;
    buildStatusMenu(menu_, state, act_);
    shown_ = std::move(state);
}

void TrayIcon::refreshSoon()
{
    soon_.start();
}

QIcon TrayIcon::silhouette(look::TrayShade shade)
{
    QIcon icon;
    // Six pixmaps from 16 to 64 pixels, from which QIcon picks the one nearest the size asked.
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(look::nimboTrayImage(side, shade)));
    return icon;
}

look::TrayShade TrayIcon::shadeFor(const platform::DesktopColorScheme &scheme)
{
    // Only Dark gets the light silhouette; Light and no stated preference both get the dark one.
    return scheme.preference() == platform::DesktopColorScheme::Preference::Dark ? look::TrayShade::light
                                                                                 : look::TrayShade::dark;
}

void TrayIcon::followScheme()
{
    shade_ = shadeFor(scheme_);
    icon_.setIcon(silhouette(shade_));
}
