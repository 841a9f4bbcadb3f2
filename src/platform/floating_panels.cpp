/*
 * Implements the panel window hooks for X11. shared() hands out an X11FloatingPanels unless
 * install() put another implementation in the slot first. Each method first calls Link::open() and
 * does nothing further when that fails: primaryButtonDown() answers false, compositing() answers
 * true, and makeFloating() returns.
 */
#include "platform/floating_panels.h"

#include "platform/shared_slot.h"
#include "platform/xcb_link.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

SharedSlot<FloatingPanels> floatingPanelsSlot;

} // namespace

FloatingPanels &FloatingPanels::shared()
{
    return floatingPanelsSlot.get([] { return std::make_unique<X11FloatingPanels>(); });
}

void FloatingPanels::install(std::unique_ptr<FloatingPanels> panels)
{
    floatingPanelsSlot.install(std::move(panels));
}

struct X11FloatingPanels::Link {
    XcbLink link;
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;

    // The connection and root are copied only after the XcbLink opens, so c and root mean nothing
    // until this returns true.
    bool open()
    {
        if (!link.open())
            return false;
        c = link.connection();
        root = link.root();
        return true;
    }

    xcb_atom_t atom(const char *name) const { return link.atom(name); }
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
    // A null reply (a failed query) counts as not down; std::free(nullptr) does nothing.
    const bool down = reply && (reply->mask & XCB_BUTTON_MASK_1);
    std::free(reply);
    return down;
}

bool X11FloatingPanels::compositing()
{
    // Without a display there is nothing to cut out either.
    if (!link_->open())
        return true;
    QByteArray name("_NET_WM_CM_S");
    name.append(QByteArray::number(link_->link.screenNumber()));
    const xcb_atom_t selection = link_->atom(name.constData());
    if (selection == XCB_NONE)
        return true;
    xcb_get_selection_owner_reply_t *reply
        = xcb_get_selection_owner_reply(link_->c, xcb_get_selection_owner(link_->c, selection), nullptr);
    // A failed reply counts as owned, just as a missing display or atom does, so an unanswered
    // query never makes a panel cut its window.
    const bool owned = !reply || reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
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
    // XCB_PROP_MODE_REPLACE replaces any earlier list; the count 4 must match the size of states.
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, link_->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    const quint32 everyDesktop = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, link_->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32,
        1, &everyDesktop);
    // Nothing here awaits a reply, so the requests are flushed explicitly; otherwise they would
    // wait in the buffer.
    xcb_flush(c);
}

} // namespace platform
