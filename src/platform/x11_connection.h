#pragma once

// The X11 side of the key listener; included by its .cpp files only.
// Qt headers first: Xlib defines macros (Status, None, Bool) that Qt headers refuse.
#include "platform/key_positions.h"
#include "platform/key_tap.h"
#include "platform/key_tap_log.h"
#include "platform/x11_key_tap.h"

#include <QList>
#include <QSocketNotifier>
#include <QString>

#include <X11/Xlib.h>

#include <array>
#include <optional>

namespace platform {

namespace x11 {

// Records X errors of our own connections instead of letting Xlib end the process; errors
// of other connections go to the handler that was there before.
void watchErrors(Display *display);
void unwatchErrors(Display *display);
// Waits for the server to answer everything sent so far; the first error since the last
// call, or 0.
int syncErrors(Display *display);

// The real modifier masks behind the flags of a stored combo, as the layout binds them.
struct ModifierMasks {
    unsigned shift = ShiftMask;
    unsigned control = ControlMask;
    QList<unsigned> option; // Alt and, where the layout has it, AltGr (level 3)
    unsigned command = Mod4Mask;
    unsigned numLock = Mod2Mask;
};

} // namespace x11

struct X11KeyTap::Connection {
    // Listening and grabbing go through two connections: the server does not send a client
    // the raw events of a device that this same client holds grabbed.
    Display *display = nullptr;
    Display *grabs = nullptr;
    Window root = 0;
    int xiOpcode = 0;
    int xkbEventBase = 0;
    QSocketNotifier *notifier = nullptr;
    QSocketNotifier *grabNotifier = nullptr;

    std::array<bool, 256> down{};
    std::array<std::optional<keys::ModifierRole>, 256> roles{};
    x11::ModifierMasks masks;

    QList<KeyGrab> combos;
    QList<quint16> buttons;
    bool capturing = false;
    bool keyboardGrabbed = false;

    // Reads the layout: the modifier each key plays and the masks grabs use.
    void readKeymap();
    // Another layout: read it again, and grab the combos again with its modifier masks.
    void keymapChanged();
    quint64 flags() const;
    // Turns one raw event into what the hotkeys read; none for events they never see.
    std::optional<TapEvent> translate(int type, quint32 detail, bool repeatFlag);

    // Grabs (x11_key_grabs.cpp).
    bool grabCombo(const KeyGrab &combo, bool on);
    bool grabButton(quint16 button, bool on);
    void ungrabAll();
    // The grabbing connection gets the grabbed events too; nobody reads them there.
    void dropGrabbedEvents();
    void grabKeyboard(bool on);
    QString nameOf(quint32 xKeyCode) const;
};

} // namespace platform
