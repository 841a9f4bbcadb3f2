#include "platform/floating_panels.h"

#include "platform/shared_slot.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

SharedSlot<FloatingPanels> slot;

} // namespace

FloatingPanels &FloatingPanels::shared()
{
    return slot.get([] { return std::make_unique<X11FloatingPanels>(); });
}

void FloatingPanels::install(std::unique_ptr<FloatingPanels> panels)
{
    slot.install(std::move(panels));
}

struct X11FloatingPanels::Link {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;

    ~Link()
    {
        if (c)
            xcb_disconnect(c);
    }

    bool open()
    {
        if (c && !xcb_connection_has_error(c))
            return true;
        if (c)
            xcb_disconnect(c);
        int screen = 0;
        c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c))
            return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        root = it.data ? it.data->root : XCB_NONE;
        return root != XCB_NONE;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    }
};

X11FloatingPanels::X11FloatingPanels()
    : link_(std::make_unique<Link>())
{
}

X11FloatingPanels::~X11FloatingPanels() = default;

bool X11FloatingPanels::primaryButtonDown()
{
    if (!link_->open())
        return false;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(link_->c, xcb_query_pointer(link_->c, link_->root), nullptr);
    const bool down = reply && (reply->mask & XCB_BUTTON_MASK_1);
    std::free(reply);
    return down;
}

void X11FloatingPanels::makeFloating(quint64 window)
{
    if (!window || !link_->open())
        return;
    xcb_connection_t *c = link_->c;
    const xcb_window_t id = xcb_window_t(window);
    // Before the first map the window manager reads these as the window's starting state.
    const xcb_atom_t states[]
        = {link_->atom("_NET_WM_STATE_STICKY"), link_->atom("_NET_WM_STATE_SKIP_TASKBAR"),
            link_->atom("_NET_WM_STATE_SKIP_PAGER"), link_->atom("_NET_WM_STATE_ABOVE")};
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, link_->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    const quint32 everyDesktop = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, link_->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32,
        1, &everyDesktop);
    xcb_flush(c);
}

} // namespace platform
