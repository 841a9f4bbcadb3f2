#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Whether Parlio's tray icon can be seen now. Qt shows the icon through a StatusNotifier host
// on the session bus (KDE, xfce4-panel, GNOME's AppIndicator extension) when one was there
// when its first tray icon was made, and otherwise in an XEmbed tray on the X screen; `probe`
// is Qt's answer for the icon it shows (QSystemTrayIcon::isSystemTrayAvailable()). The
// answer is read at the start and again each time a host or tray may have come or gone: the
// StatusNotifier watcher taking or leaving its name, a host registering or unregistering, an
// XEmbed tray manager starting or ending. A desktop without any (GNOME without its
// extension, a bare window manager) shows no icon: then the windows offer "Quitter Parlio".
// Main thread.
class StatusArea : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;

    // Asks `probe` at once; recheck() asks again.
    explicit StatusArea(Probe probe, QObject *parent = nullptr);

    // The desktop's, made on first use (a test installs its own first).
    static StatusArea &shared();
    static void install(std::unique_ptr<StatusArea> area);
    // Qt's answer, told of the desktop's hosts and trays as they come and go.
    static std::unique_ptr<StatusArea> desktop();

    bool shown() const { return shown_; }

public Q_SLOTS:
    // Asks the probe again; shownChanged() when the answer differs.
    void recheck();

Q_SIGNALS:
    void shownChanged();

private:
    Probe probe_;
    bool shown_ = false;
};
