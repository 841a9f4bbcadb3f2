#pragma once

#include "look/mascot_tray_icon.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace platform {
class DesktopColorScheme;
}

// The mascot's silhouette in the desktop's status area, with the status menu. The menu is
// empty until it opens: `aboutToShow` asks `fillMenu` to build it for the moment. A click
// on the icon itself (not the menu) asks for the main window. The silhouette is light on a
// dark desktop and dark on a light one (or when the desktop states no preference), and
// follows the desktop when it changes.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `scheme` must outlive the icon.
    TrayIcon(platform::DesktopColorScheme &scheme, std::function<void(QMenu &)> fillMenu,
        QObject *parent = nullptr);

    // Puts the icon in the status area (the desktop's StatusNotifier host, else the XEmbed
    // tray). Without either the icon stays hidden and the main window is reached by
    // starting Parlio again.
    void show();

    QMenu &menu() { return menu_; }
    QSystemTrayIcon &icon() { return icon_; }
    look::TrayShade shade() const { return shade_; }

    // The silhouette at the status area's usual sizes.
    static QIcon silhouette(look::TrayShade shade);
    static look::TrayShade shadeFor(const platform::DesktopColorScheme &scheme);

Q_SIGNALS:
    // The icon itself was clicked.
    void clicked();

private:
    void followScheme();

    platform::DesktopColorScheme &scheme_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    look::TrayShade shade_ = look::TrayShade::dark;
};
