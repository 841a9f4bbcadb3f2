/*
 * Runs the X11 key listener on two connections to one display. start() opens both: the first reads
 * XInput2 raw key and button events and XKB keymap notices, and the second carries the grabs, and
 * the events that reach it are read and thrown away. A QSocketNotifier on the main thread watches
 * each socket. readEvents() drains the first queue, turns each raw event into a TapEvent through
 * Connection::translate and hands it to the handler, and rebuilds the grabs when the keymap
 * changes. setGrabs and setCapturing do nothing before a successful start(), and both end with
 * readSoon().
 */
#include "platform/x11_key_tap.h"

#include "platform/injected_keys.h"
#include "platform/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

namespace platform {

X11KeyTap::X11KeyTap(QByteArray display, QObject *parent)
    : QObject(parent)
    , displayName_(std::move(display))
{
}

X11KeyTap::~X11KeyTap()
{
    // x_ is only made once both displays are open and both extensions answered, so a tap that
    // never started has nothing to release or close.
    if (!x_)
        return;
    // The server drops a client's grabs when it leaves; leave no doubt about it.
    x_->ungrabAll();
    // The error table is keyed by Display pointer, so the entries go before the displays close; a
    // later connection at the same address starts with no entry.
    x11::unwatchErrors(x_->display);
    x11::unwatchErrors(x_->grabs);
    // The notifiers are deleted before the sockets they watch are closed.
    delete x_->notifier;
    delete x_->grabNotifier;
    XCloseDisplay(x_->grabs);
    XCloseDisplay(x_->display);
}

void X11KeyTap::setHandler(Handler handler)
{
    handler_ = std::move(handler);
}

bool X11KeyTap::running() const
{
    return x_ != nullptr;
}

void X11KeyTap::sayOnce(const QString &why)
{
    // Only the first reason is logged; later failed starts stay silent.
    if (said_)
        return;
    said_ = true;
    qCWarning(keyTapLog).noquote() << QStringLiteral("Parlio : raccourcis globaux inactifs : ") + why;
}

bool X11KeyTap::start()
{
    // A second start() on a running tap keeps the connections it already has.
    if (x_)
        return true;
    // An empty name passes null, which Xlib reads as $DISPLAY.
    const char *name = displayName_.isEmpty() ? nullptr : displayName_.constData();
    Display *display = XOpenDisplay(name);
    // The grab connection is only opened when the event connection succeeded; if it fails, the
    // first is closed again so nothing is left open.
    Display *grabs = display ? XOpenDisplay(name) : nullptr;
    if (!grabs) {
        if (display)
            XCloseDisplay(display);
        sayOnce(QStringLiteral("pas d'affichage X11"));
        return false;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    // XIQueryVersion takes the version this code speaks (2.1) and writes back the one the server
    // grants; anything below 2.1 fails the check.
    int xiMajor = 2;
    int xiMinor = 1;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    int xkbEvent = 0;
    const bool xi = XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        && XIQueryVersion(display, &xiMajor, &xiMinor) == Success
        && (xiMajor > 2 || (xiMajor == 2 && xiMinor >= 1));
    const bool xkb = XkbQueryExtension(display, &error, &xkbEvent, &error, &xkbMajor, &xkbMinor);
    // Without XInput 2.1 or XKB both connections are closed and x_ stays null, so running()
    // reports false.
    if (!xi || !xkb) {
        sayOnce(QStringLiteral("le serveur X11 n'a pas XInput 2.1 et XKB"));
        XCloseDisplay(grabs);
        XCloseDisplay(display);
        return false;
    }

    x_ = std::make_unique<Connection>();
    x_->display = display;
    x_->grabs = grabs;
    x_->root = DefaultRootWindow(display);
    x_->xiOpcode = opcode;
    x_->xkbEventBase = xkbEvent;
    x11::watchErrors(display);
    x11::watchErrors(grabs);

    // Raw events are selected on the root window for all master devices, so keys and buttons are
    // seen whichever window has the focus.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    XISelectEvents(display, x_->root, &mask, 1);
    // XKB new-keyboard and map notices lead readEvents to keymapChanged(), which reads the
    // modifier roles again and makes the grabs again.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
        XkbNewKeyboardNotifyMask | XkbMapNotifyMask);

    x_->readKeymap();
    // XQueryKeymap fills 32 bytes, one bit per keycode, lowest bit first: keycode 38 is bit 6 of
    // byte 4 (38 / 8 = 4, 38 % 8 = 6). Seeding down[] this way makes flags() count modifiers
    // already held at start.
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    for (quint32 code = 0; code < 256; ++code)
        x_->down[code] = (keymap[code / 8] >> (code % 8)) & 1;
    // Syncing reads the setup's errors now and clears them, so they are not charged to the first
    // grab.
    x11::syncErrors(display);

    x_->notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(x_->notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    // Events delivered to the grab connection are only dropped, so its queue cannot grow.
    x_->grabNotifier = new QSocketNotifier(ConnectionNumber(grabs), QSocketNotifier::Read);
    QObject::connect(
        x_->grabNotifier, &QSocketNotifier::activated, this, [this] { x_->dropGrabbedEvents(); });
    // Replies read during setup may have left events in Xlib's queue that the socket will not
    // signal.
    readSoon();
    return true;
}

void X11KeyTap::readSoon()
{
    // Xlib may have read events off the socket while waiting for a reply: the socket stays
    // quiet about them, so look at its queue once the current work is done.
    if (readQueued_)
        return;
    // Several calls before the event loop runs again make one queued read.
    readQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before reading, so a readSoon() made during the read queues another one.
            readQueued_ = false;
            readEvents();
        },
        Qt::QueuedConnection);
}

void X11KeyTap::readEvents()
{
    // reading_ keeps a handler that calls readPending() from starting a nested drain of the same
    // queue.
    if (!x_ || reading_)
        return;
    reading_ = true;
    Display *display = x_->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Raw XInput2 events come as generic events whose data must be fetched with XGetEventData
        // and freed before the next XNextEvent.
        if (event.xcookie.type == GenericEvent && event.xcookie.extension == x_->xiOpcode
            && XGetEventData(display, &event.xcookie)) {
            const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
            const std::optional<TapEvent> tapEvent
                = x_->translate(raw->evtype, quint32(raw->detail), raw->flags & XIKeyRepeat);
            // The TapEvent is a copy, so the event data is freed before the handler runs.
            XFreeEventData(display, &event.xcookie);
            if (tapEvent && handler_)
                handler_(*tapEvent);
        } else if (event.type == x_->xkbEventBase) {
            // All XKB events share the one event type xkbEventBase; xkb_type tells them apart.
            // Only a map notice refreshes Xlib's keysym tables, and both kinds rebuild the roles
            // and grabs.
            const auto *xkb = reinterpret_cast<const XkbAnyEvent *>(&event);
            if (xkb->xkb_type == XkbMapNotify)
                XkbRefreshKeyboardMapping(reinterpret_cast<XkbMapNotifyEvent *>(&event));
            x_->keymapChanged();
        } else if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            x_->keymapChanged();
        }
    }
    x_->dropGrabbedEvents();
    reading_ = false;
}

GrabFailures X11KeyTap::setGrabs(const QList<KeyGrab> &combos, const QList<quint16> &buttons)
{
    // With no connection nothing is grabbed and nothing is reported as failing.
    GrabFailures failures;
    if (!x_)
        return failures;
    // Grabs that leave the lists are released before any new grab is made.
    for (const KeyGrab &combo : std::as_const(x_->combos)) {
        if (!combos.contains(combo))
            x_->grabCombo(combo, false);
    }
    for (quint16 button : std::as_const(x_->buttons)) {
        // During a capture the extra buttons stay held by it; grabKeyboard(false) releases those
        // no longer listed when the capture ends.
        if (!buttons.contains(button) && !x_->capturing)
            x_->grabButton(button, false);
    }
    QList<KeyGrab> keptCombos;
    for (const KeyGrab &combo : combos) {
        // A combo already held is kept without grabbing again; a new one whose grab fails goes to
        // failures and is dropped, so x_->combos ends up listing only the kept grabs.
        if (x_->combos.contains(combo) || x_->grabCombo(combo, true))
            keptCombos.append(combo);
        else
            failures.combos.append(combo);
    }
    QList<quint16> keptButtons;
    for (quint16 button : buttons) {
        if (x_->buttons.contains(button) || x_->grabButton(button, true))
            keptButtons.append(button);
        else
            failures.buttons.append(button);
    }
    x_->combos = keptCombos;
    x_->buttons = keptButtons;
    for (const KeyGrab &combo : std::as_const(failures.combos))
        qCWarning(keyTapLog).noquote() << QStringLiteral(
            "Parlio : raccourci déjà pris par un autre programme (touche %1, modificateurs 0x%2)")
                                              .arg(combo.keyCode)
                                              .arg(combo.mask, 0, 16);
    for (quint16 button : std::as_const(failures.buttons))
        qCWarning(keyTapLog).noquote()
            << QStringLiteral("Parlio : bouton de souris déjà pris par un autre programme (%1)").arg(button);
    // Grab replies may have left events in Xlib's queue.
    readSoon();
    return failures;
}

void X11KeyTap::readPending()
{
    if (x_)
        readEvents();
}

void X11KeyTap::setCapturing(bool on)
{
    // The same state twice changes nothing, so the keyboard is never grabbed twice or released
    // when not held.
    if (!x_ || x_->capturing == on)
        return;
    x_->capturing = on;
    x_->grabKeyboard(on);
    readSoon();
}

QString X11KeyTap::keyName(const TapEvent &event) const
{
    return x_ ? x_->nameOf(event.nativeCode) : QString();
}

std::optional<TapEvent> X11KeyTap::Connection::translate(int type, quint32 detail, bool repeatFlag)
{
    if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
        // down has one slot per keycode; a detail past its end is ignored.
        if (detail >= down.size())
            return std::nullopt;
        const bool press = type == XI_RawKeyPress;
        // Injected keys are swallowed before down is updated, so they never count as held.
        if (InjectedKeys::shared().consume(detail, press))
            return std::nullopt;
        // A press of a key already down counts as autorepeat, as does one the server marks with
        // XIKeyRepeat.
        const bool wasDown = down[detail];
        down[detail] = press;
        TapEvent event;
        event.nativeCode = detail;
        // flags() runs after down is updated: pressing left Shift reports Shift's flags, and its
        // release reports them gone.
        event.flags = flags();
        if (const std::optional<keys::ModifierRole> &role = roles[detail]) {
            if (press && wasDown)
                return std::nullopt; // a modifier does not repeat
            event.type = TapEvent::Type::FlagsChanged;
            event.keyCode = role->keyCode;
            return event;
        }
        event.type = press ? TapEvent::Type::KeyDown : TapEvent::Type::KeyUp;
        event.keyCode = keys::storedKeyCode(detail);
        event.autorepeat = press && (wasDown || repeatFlag);
        return event;
    }
    if (type == XI_RawButtonPress || type == XI_RawButtonRelease) {
        // A button with no stored number, or stored below 2, only reports its presses, as a
        // ButtonDown that carries flags and no button.
        const std::optional<quint16> button = keys::storedButton(detail);
        if (!button || *button < 2) {
            // The left and right buttons and the scroll steps belong to the applications; their
            // presses only tell that a held key was part of a chord (Ctrl+click, Ctrl+scroll).
            if (type != XI_RawButtonPress)
                return std::nullopt;
            TapEvent event;
            event.type = TapEvent::Type::ButtonDown;
            event.flags = flags();
            return event;
        }
        TapEvent event;
        event.type
            = type == XI_RawButtonPress ? TapEvent::Type::OtherMouseDown : TapEvent::Type::OtherMouseUp;
        event.button = *button;
        event.flags = flags();
        return event;
    }
    return std::nullopt;
}

quint64 X11KeyTap::Connection::flags() const
{
    quint64 flags = 0;
    // Keycodes start at 8 in X11. Each held modifier adds both its device flag and its generic
    // flag, so left and right Shift held together give one generic flag and two device flags.
    for (quint32 code = 8; code < down.size(); ++code) {
        if (down[code] && roles[code])
            flags |= roles[code]->deviceFlag | roles[code]->genericFlag;
    }
    return flags;
}

} // namespace platform
