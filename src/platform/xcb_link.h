#pragma once

#include <xcb/xcb.h>

namespace platform {

// One XCB connection to the display of $DISPLAY and its default screen's root window, made
// on first use and made again after the server dropped it. For the small desktop queries
// that run outside Qt's own connection (the window in front, floating panels' hints).
// Main thread; included by .cpp files only.
class XcbLink {
public:
    XcbLink() = default;
    ~XcbLink();
    XcbLink(const XcbLink &) = delete;
    XcbLink &operator=(const XcbLink &) = delete;

    // Connects when there is no healthy connection; true when connected with a root window.
    bool open();
    // Whether the last open() made a new connection (atoms interned before it are stale).
    bool freshlyConnected() const { return fresh_; }

    // The atom of `name`; XCB_NONE when the server does not answer.
    xcb_atom_t atom(const char *name) const;

    xcb_connection_t *connection() const { return c_; }
    xcb_window_t root() const { return root_; }
    // The number of the default screen, as in the "_NET_WM_CM_S<n>" selection.
    int screenNumber() const { return screen_; }

private:
    xcb_connection_t *c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    bool fresh_ = false;
    int screen_ = 0;
};

} // namespace platform
