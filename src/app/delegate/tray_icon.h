#pragma once

#include "app/delegate/status_menu.h"
#include "app/delegate/status_menu_state.h"
#include "look/mascot_tray_icon.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <optional>

namespace platform {
class DesktopColorScheme;
}

// The mascot's silhouette in the desktop's status area, with the status menu. The menu's
// items are there from the start and follow the state they show: a StatusNotifier host
// (KDE, xfce4-panel, the AppIndicator extensions) reads the exported menu whenever it likes,
// without first telling the program that it opens it, so a menu filled only when it opens
// would show empty there. `refresh()` rebuilds the menu when the state read now differs from
// the one it shows; an unchanged state keeps the same items, so the ids a host read stay
// valid. A click on the icon itself (not the menu) asks for the main window. The silhouette
// is light on a dark desktop and dark on a light one (or when the desktop states no
// preference), and follows the desktop when it changes.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using ReadState = std::function<StatusMenuState()>;
    using Act = std::function<void(MenuAction, const QString &)>;

    // `scheme` must outlive the icon. `read` gives the state the menu shows now; choosing an
    // item calls `act`.
    TrayIcon(platform::DesktopColorScheme &scheme, ReadState read, Act act, QObject *parent = nullptr);

    // Puts the icon in the status area (the desktop's StatusNotifier host, else the XEmbed
    // tray). Without either the icon stays hidden (`StatusArea` tells): the main window is
    // reached by starting Parlio again, and offers "Quitter Parlio" itself.
    void show();

    // Reads the state again and rebuilds the menu if it changed.
    void refresh();
    // The same on the next turn of the event loop, once for any number of calls: what
    // changed a setting may be one of the menu's own items, still running.
    void refreshSoon();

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
    ReadState read_;
    Act act_;
    std::optional<StatusMenuState> shown_;
    QTimer soon_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    look::TrayShade shade_ = look::TrayShade::dark;
};
