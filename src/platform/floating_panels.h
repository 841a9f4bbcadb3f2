#pragma once

#include <QtGlobal>

#include <memory>

namespace platform {

// What floating panels (the pill, the result panel, the meeting panel) need of the window
// system beyond Qt's window flags.
class FloatingPanels {
public:
    virtual ~FloatingPanels() = default;

    // Whether the primary mouse button is down now, wherever the pointer is.
    virtual bool primaryButtonDown() = 0;
    // Marks the native window `window` (not yet mapped) as shown on every workspace and left
    // out of task bars and pagers. Nothing without a window system.
    virtual void makeFloating(quint64 window) = 0;
    // Whether a compositing manager runs. Without one the transparent pixels around a panel
    // show black, so a panel cuts its window to its own shape.
    virtual bool compositing() = 0;

    static FloatingPanels &shared();
    static void install(std::unique_ptr<FloatingPanels> panels);
};

// X11 over its own connection: XQueryPointer's button mask, and the EWMH state and desktop
// properties set on the window before it is first mapped.
class X11FloatingPanels final : public FloatingPanels {
public:
    X11FloatingPanels();
    ~X11FloatingPanels() override;
    X11FloatingPanels(const X11FloatingPanels &) = delete;
    X11FloatingPanels &operator=(const X11FloatingPanels &) = delete;

    bool primaryButtonDown() override;
    void makeFloating(quint64 window) override;
    // Whether the selection "_NET_WM_CM_S<screen>" has an owner, as compositing managers
    // take it.
    bool compositing() override;

private:
    struct Link;
    std::unique_ptr<Link> link_;
};

} // namespace platform
