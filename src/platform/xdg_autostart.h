#pragma once

#include "platform/login_item.h"

#include <QString>

namespace platform {

// The login item as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/parlio.desktop.
//
// Only a file that carries our marker key counts as ours: any other file at that name
// (written by the user, or left by a package to hide a system-wide entry) is reported as
// not found and is neither overwritten nor removed. Desktops switch an entry off by
// adding Hidden=true (or X-GNOME-Autostart-enabled=false) to it; an entry of ours in that
// state is registered but needs the user's approval again.
class XdgAutostart final : public LoginItem {
public:
    // `executable`: the program the entry starts.
    explicit XdgAutostart(QString executable);

    static QString filePath();
    static QString fileName() { return QStringLiteral("parlio.desktop"); }
    static QString markerKey() { return QStringLiteral("X-Parlio-LoginItem"); }

    Status status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

private:
    QString executable_;
};

} // namespace platform
