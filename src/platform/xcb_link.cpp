/*
 * Makes and keeps the XcbLink connection: open() reuses a healthy one, or drops a failed one and
 * connects again to $DISPLAY, walking the screen list to the default screen's root.
 */
#include "platform/xcb_link.h"

#include <cstdlib>
#include <cstring>

namespace platform {

XcbLink::~XcbLink()
{
    if (c_)
        xcb_disconnect(c_);
}

bool XcbLink::open()
{
    fresh_ = false;
    // A reused connection leaves fresh_ false, since it was cleared above; a dropped one is
    // replaced.
    if (c_ && !xcb_connection_has_error(c_))
        return root_ != XCB_NONE;
    if (c_)
        xcb_disconnect(c_);
    int screen = 0;
    c_ = xcb_connect(nullptr, &screen);
    root_ = XCB_NONE;
    if (xcb_connection_has_error(c_))
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data ? it.data->root : XCB_NONE;
    screen_ = screen;
    fresh_ = true;
    return root_ != XCB_NONE;
}

xcb_atom_t XcbLink::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return found;
}

} // namespace platform
