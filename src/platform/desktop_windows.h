#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// What the window system says about one top-level window.
struct WindowFacts {
    quint64 id = 0; // the X11 window id
    qint64 pid = 0; // _NET_WM_PID; 0 when the window does not say
    QString instance; // WM_CLASS, first string ("gnome-terminal-server")
    QString className; // WM_CLASS, second string ("Gnome-terminal")
    bool desktop = false; // _NET_WM_WINDOW_TYPE_DESKTOP: the desktop's own icon window
    friend bool operator==(const WindowFacts &, const WindowFacts &) = default;
};

// The window that has the keyboard focus, and the title of a window.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    // The active top-level window, nothing when none can be found.
    virtual std::optional<WindowFacts> active() = 0;
    // _NET_WM_NAME, else WM_NAME; nothing when the window has neither or is gone.
    virtual std::optional<QString> title(quint64 window) = 0;
    // Has the server tell this application's own window-system connection the time now.
    // Clipboard claims carry that connection's last known time, and an application that
    // copied at the same instant ignores a claim that is not later than its own copy.
    virtual void refreshApplicationTime() = 0;

    static DesktopWindows &shared();
    static void install(std::unique_ptr<DesktopWindows> windows);
};

// X11 over its own connection: _NET_ACTIVE_WINDOW when a window manager sets it, else the
// top-level window that holds the input focus (a bare X server has no window manager).
class X11DesktopWindows final : public DesktopWindows {
public:
    X11DesktopWindows();
    ~X11DesktopWindows() override;
    X11DesktopWindows(const X11DesktopWindows &) = delete;
    X11DesktopWindows &operator=(const X11DesktopWindows &) = delete;

    std::optional<WindowFacts> active() override;
    std::optional<QString> title(quint64 window) override;
    // A zero-length append to a property of the root window, which Qt watches: the
    // PropertyNotify that comes back brings it the server's time.
    void refreshApplicationTime() override;

private:
    struct Link;
    std::unique_ptr<Link> link_;
};

} // namespace platform
