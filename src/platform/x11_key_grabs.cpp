// Passive grabs for combos and extra buttons, and the keyboard grab of a capture.
#include "platform/x11_connection.h"

namespace platform {

namespace {

// Caps Lock and Num Lock change nothing: each grab is made for every state of the two.
QList<unsigned> lockVariants(const x11::ModifierMasks &masks)
{
    return {0u, unsigned(LockMask), masks.numLock, unsigned(LockMask) | masks.numLock};
}

// Every real modifier state that reads as the combo's flags: Option is held as Alt or as
// AltGr (or both).
QList<unsigned> modifierStates(const x11::ModifierMasks &masks, quint64 flags)
{
    unsigned base = 0;
    if (flags & keys::shiftFlag)
        base |= masks.shift;
    if (flags & keys::controlFlag)
        base |= masks.control;
    if (flags & keys::commandFlag)
        base |= masks.command;
    if (!(flags & keys::optionFlag))
        return {base};
    QList<unsigned> states;
    const int count = int(masks.option.size());
    for (int subset = 1; subset < (1 << count); ++subset) {
        unsigned option = 0;
        for (int i = 0; i < count; ++i) {
            if (subset & (1 << i))
                option |= masks.option[i];
        }
        if (!states.contains(base | option))
            states.append(base | option);
    }
    return states;
}

// Extra buttons a capture keeps from the applications: the wheel button and the side ones.
constexpr quint16 captureButtons[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

} // namespace

bool X11KeyTap::Connection::grabCombo(const KeyGrab &combo, bool on)
{
    const std::optional<quint32> code = keys::xKeyCode(combo.keyCode);
    if (!code)
        return true; // no key of this keyboard: it never arrives, nobody else holds it
    if (on && (combo.mask & keys::fnFlag))
        return true; // fn never reaches X11: nothing to keep from anyone
    x11::syncErrors(grabs);
    for (unsigned state : modifierStates(masks, combo.mask)) {
        for (unsigned lock : lockVariants(masks)) {
            if (on)
                XGrabKey(grabs, int(*code), state | lock, root, False, GrabModeAsync, GrabModeAsync);
            else
                XUngrabKey(grabs, int(*code), state | lock, root);
        }
    }
    if (x11::syncErrors(grabs) == 0 || !on)
        return true;
    // Another program holds some of the states: take back the ones we got.
    for (unsigned state : modifierStates(masks, combo.mask)) {
        for (unsigned lock : lockVariants(masks))
            XUngrabKey(grabs, int(*code), state | lock, root);
    }
    x11::syncErrors(grabs);
    return false;
}

bool X11KeyTap::Connection::grabButton(quint16 button, bool on)
{
    const std::optional<quint32> xButton = keys::xButton(button);
    if (!xButton)
        return !on;
    x11::syncErrors(grabs);
    if (on)
        XGrabButton(grabs, *xButton, AnyModifier, root, False, ButtonPressMask | ButtonReleaseMask,
            GrabModeAsync, GrabModeAsync, None, None);
    else
        XUngrabButton(grabs, *xButton, AnyModifier, root);
    return x11::syncErrors(grabs) == 0 || !on;
}

void X11KeyTap::Connection::grabKeyboard(bool on)
{
    if (on) {
        const int status = XGrabKeyboard(grabs, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        keyboardGrabbed = status == GrabSuccess;
        if (!keyboardGrabbed)
            qCWarning(keyTapLog).noquote() << QStringLiteral(
                "Parlio : clavier déjà pris, la touche choisie passera aussi à l'application");
        for (quint16 button : captureButtons) {
            if (!buttons.contains(button))
                grabButton(button, true);
        }
    } else {
        if (keyboardGrabbed)
            XUngrabKeyboard(grabs, CurrentTime);
        keyboardGrabbed = false;
        for (quint16 button : captureButtons) {
            if (!buttons.contains(button))
                grabButton(button, false);
        }
    }
    x11::syncErrors(grabs);
}

void X11KeyTap::Connection::keymapChanged()
{
    for (const KeyGrab &combo : std::as_const(combos))
        grabCombo(combo, false);
    readKeymap();
    QList<KeyGrab> kept;
    for (const KeyGrab &combo : std::as_const(combos)) {
        if (grabCombo(combo, true))
            kept.append(combo);
        else
            qCWarning(keyTapLog).noquote() << QStringLiteral(
                "Parlio : raccourci déjà pris par un autre programme (touche %1, modificateurs 0x%2)")
                                                  .arg(combo.keyCode)
                                                  .arg(combo.mask, 0, 16);
    }
    combos = kept;
}

void X11KeyTap::Connection::ungrabAll()
{
    for (const KeyGrab &combo : std::as_const(combos))
        grabCombo(combo, false);
    for (quint16 button : std::as_const(buttons))
        grabButton(button, false);
    if (capturing)
        grabKeyboard(false);
    combos.clear();
    buttons.clear();
    capturing = false;
    XFlush(grabs);
}

void X11KeyTap::Connection::dropGrabbedEvents()
{
    while (XPending(grabs) > 0) {
        XEvent event;
        XNextEvent(grabs, &event);
    }
}

} // namespace platform
