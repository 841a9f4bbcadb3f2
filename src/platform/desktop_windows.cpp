/*
 * Finds which top-level window has the focus, reads its pid, WM_CLASS and window type, and reads a
 * window's title, using blocking X11 requests over a connection of its own held by the Link. Every
 * public call first opens the link, which fetches the atom ids it needs whenever a fresh
 * connection is made. It then walks properties and the window tree one reply at a time. shared()
 * hands out one process-wide instance, built as X11DesktopWindows unless install() has put another
 * in its place.
 */
#include "platform/desktop_windows.h"

#include "platform/shared_slot.h"
#include "platform/xcb_link.h"

#include <QByteArrayList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

SharedSlot<DesktopWindows> desktopWindowsSlot;

// A reply freed when it goes out of scope.
template <typename Reply> struct Owned {
    Reply *reply = nullptr;
    explicit Owned(Reply *r)
        : reply(r)
    {
    }
    // xcb replies are allocated with malloc and belong to the caller, hence std::free rather than
    // delete.
    ~Owned() { std::free(reply); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace

DesktopWindows &DesktopWindows::shared()
{
    return desktopWindowsSlot.get([] { return std::make_unique<X11DesktopWindows>(); });
}

void DesktopWindows::install(std::unique_ptr<DesktopWindows> windows)
{
    desktopWindowsSlot.install(std::move(windows));
}

struct X11DesktopWindows::Link {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t activeWindow = XCB_NONE;
    xcb_atom_t wmPid = XCB_NONE;
    xcb_atom_t wmName = XCB_NONE;
    xcb_atom_t utf8 = XCB_NONE;
    xcb_atom_t windowType = XCB_NONE;
    xcb_atom_t typeDesktop = XCB_NONE;
    xcb_atom_t timeProbe = XCB_NONE;

    XcbLink link;

    bool open()
    {
        if (!link.open())
            return false;
        // Atom ids belong to a connection, so they are fetched only when the link reports a new
        // one and are kept across calls otherwise.
        if (link.freshlyConnected()) {
            c = link.connection();
            root = link.root();
            activeWindow = link.atom("_NET_ACTIVE_WINDOW");
            wmPid = link.atom("_NET_WM_PID");
            wmName = link.atom("_NET_WM_NAME");
            utf8 = link.atom("UTF8_STRING");
            windowType = link.atom("_NET_WM_WINDOW_TYPE");
            typeDesktop = link.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
            timeProbe = link.atom("_PARLIO_TIME_PROBE");
        }
        return true;
    }

    // The property's bytes; nothing when the window is gone or has no such property.
    std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        // An atom the server did not return stays XCB_NONE, and such a property is treated as
        // absent.
        if (name == XCB_NONE)
            return std::nullopt;
        xcb_generic_error_t *error = nullptr;
        // At most 4096 32-bit units (16 KiB) are read, so a longer value comes back cut. The
        // error, if any, is freed unread: a missing window and a missing property both end in
        // nothing.
        Owned reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), &error));
        std::free(error);
        if (!reply || reply->type == XCB_NONE)
            return std::nullopt;
        const int bytes = xcb_get_property_value_length(reply.reply);
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.reply)), bytes);
    }

    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        const std::optional<QByteArray> bytes = property(window, name, type);
        if (!bytes || bytes->size() < 4)
            return std::nullopt;
        quint32 value = 0;
        // These are the first four bytes in the client's byte order, as xcb delivers 32-bit
        // properties; a shorter value counts as absent.
        std::memcpy(&value, bytes->constData(), 4);
        return value;
    }

    bool hasClass(xcb_window_t window) const
    {
        return property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).has_value();
    }

    // The top-level client window that contains `window`: the first one up the tree that
    // carries WM_CLASS.
    xcb_window_t clientOf(xcb_window_t window) const
    {
        // The walk is bounded to 32 levels and stops at the root, so it always ends. A failed tree
        // query, as for a window that has since vanished, ends in nothing.
        for (int depth = 0; window != XCB_NONE && window != root && depth < 32; ++depth) {
            if (hasClass(window))
                return window;
            Owned tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            if (!tree)
                return XCB_NONE;
            window = tree->parent;
        }
        return XCB_NONE;
    }

    xcb_window_t activeClient() const
    {
        // The window manager's answer is taken as it stands, without the WM_CLASS walk. A value of
        // 0 there names no window, and then the input focus is asked instead.
        if (const std::optional<quint32> active = cardinal(root, activeWindow, XCB_ATOM_WINDOW);
            active && *active)
            return *active;
        Owned focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        // 0 is None and 1 PointerRoot: no window has the focus.
        if (!focus || focus->focus <= 1)
            return XCB_NONE;
        return clientOf(focus->focus);
    }

    bool isDesktop(xcb_window_t window) const
    {
        const std::optional<QByteArray> types = property(window, windowType, XCB_ATOM_ATOM);
        if (!types)
            return false;
        // _NET_WM_WINDOW_TYPE is a list of 32-bit atoms; trailing bytes short of a full atom are
        // ignored.
        for (qsizetype at = 0; at + 4 <= types->size(); at += 4) {
            xcb_atom_t type = XCB_NONE;
            std::memcpy(&type, types->constData() + at, 4);
            if (type == typeDesktop)
                return true;
        }
        return false;
    }
};

X11DesktopWindows::X11DesktopWindows()
    : link_(std::make_unique<Link>())
{
}

X11DesktopWindows::~X11DesktopWindows() = default;

std::optional<WindowFacts> X11DesktopWindows::active()
{
    if (!link_->open())
        return std::nullopt;
    const xcb_window_t window = link_->activeClient();
    if (window == XCB_NONE)
        return std::nullopt;
    WindowFacts facts;
    facts.id = window;
    facts.pid = link_->cardinal(window, link_->wmPid, XCB_ATOM_CARDINAL).value_or(0);
    // WM_CLASS is two NUL-terminated Latin-1 strings: instance, then class.
    const QList<QByteArray> names
        = link_->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).value_or(QByteArray()).split('\0');
    // A window without WM_CLASS yields an empty array, whose split is one empty string, so both
    // names end up empty. For "term\0Term\0" the split gives term, Term and a trailing empty
    // piece.
    facts.instance = names.size() > 0 ? QString::fromLatin1(names.at(0)) : QString();
    facts.className = names.size() > 1 ? QString::fromLatin1(names.at(1)) : QString();
    facts.desktop = link_->isDesktop(window);
    return facts;
}

std::optional<QString> X11DesktopWindows::title(quint64 window)
{
    // Window 0 is None and names no window.
    if (!link_->open() || window == 0)
        return std::nullopt;
    if (const auto name = link_->property(xcb_window_t(window), link_->wmName, link_->utf8))
        return QString::fromUtf8(*name);
    // WM_NAME is read whatever its type and decoded as Latin-1, the encoding of the STRING type.
    if (const auto name = link_->property(xcb_window_t(window), XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY))
        return QString::fromLatin1(*name);
    return std::nullopt;
}

void X11DesktopWindows::refreshApplicationTime()
{
    if (!link_->open() || link_->timeProbe == XCB_NONE)
        return;
    // The server's clock moves on input events and on a few requests only, a selection
    // claim with the current time among them: make it move, then change the property.
    xcb_set_selection_owner(link_->c, XCB_NONE, link_->timeProbe, XCB_CURRENT_TIME);
    xcb_change_property(
        link_->c, XCB_PROP_MODE_APPEND, link_->root, link_->timeProbe, XCB_ATOM_STRING, 8, 0, nullptr);
    // xcb buffers requests and none here waits for a reply, so without the flush they could sit
    // unsent.
    xcb_flush(link_->c);
}

} // namespace platform
