// What the X keyboard layout says: which keys are modifiers, the masks behind the flags, and
// the names of keys.
#include "platform/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <utility>

namespace platform {

namespace {

// Dead keys print nothing alone; show the accent they put on the next letter.
QString deadKeyText(KeySym symbol)
{
    switch (symbol) {
    case XK_dead_grave:
        return QStringLiteral("`");
    case XK_dead_acute:
        return QStringLiteral("´");
    case XK_dead_circumflex:
        return QStringLiteral("^");
    case XK_dead_tilde:
        return QStringLiteral("~");
    case XK_dead_diaeresis:
        return QStringLiteral("¨");
    case XK_dead_cedilla:
        return QStringLiteral("¸");
    default:
        return {};
    }
}

unsigned maskOf(Display *display, KeySym symbol)
{
    return XkbKeysymToModifiers(display, symbol);
}

} // namespace

void X11KeyTap::Connection::readKeymap()
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    for (quint32 code = 0; code < roles.size(); ++code) {
        roles[code].reset();
        if (int(code) < first || int(code) > last)
            continue;
        const KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(code), 0, 0);
        roles[code] = keys::modifierForKeysym(quint32(symbol));
        // A layout may put compose or nothing on right Alt: the key keeps its place as a
        // modifier. Caps Lock is the exception: a layout that makes it another key means it.
        if (!roles[code] && code != 66)
            roles[code] = keys::modifierAtPosition(code);
    }

    masks = {};
    if (const unsigned alt = maskOf(display, XK_Alt_L))
        masks.option.append(alt);
    for (KeySym symbol : {KeySym(XK_Alt_R), KeySym(XK_ISO_Level3_Shift), KeySym(XK_Mode_switch)}) {
        const unsigned mask = maskOf(display, symbol);
        if (mask && !masks.option.contains(mask))
            masks.option.append(mask);
    }
    if (masks.option.isEmpty())
        masks.option.append(Mod1Mask);
    if (const unsigned super = maskOf(display, XK_Super_L))
        masks.command = super;
    if (const unsigned numLock = maskOf(display, XK_Num_Lock))
        masks.numLock = numLock;
}

QString X11KeyTap::Connection::nameOf(quint32 xKeyCode) const
{
    if (xKeyCode < 8 || xKeyCode > 255)
        return {};
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(xKeyCode), state.group, 0);
    if (symbol == NoSymbol)
        symbol = XkbKeycodeToKeysym(display, KeyCode(xKeyCode), 0, 0);
    if (symbol == NoSymbol)
        return {};
    const char32_t character = char32_t(xkb_keysym_to_utf32(quint32(symbol)));
    if (character >= 0x20 && character != 0x7f)
        return QString::fromUcs4(&character, 1).toUpper();
    if (QString dead = deadKeyText(symbol); !dead.isEmpty())
        return dead;
    const char *name = XKeysymToString(symbol);
    return name ? QString::fromLatin1(name).toUpper() : QString();
}

namespace x11 {

namespace {

XErrorHandler previousHandler = nullptr;
std::map<Display *, int> watched; // our connections and their first unread error

int recordError(Display *display, XErrorEvent *error)
{
    const auto found = watched.find(display);
    if (found == watched.end())
        return previousHandler ? previousHandler(display, error) : 0;
    if (found->second == 0)
        found->second = error->error_code;
    return 0;
}

} // namespace

void watchErrors(Display *display)
{
    if (watched.empty()) {
        XErrorHandler previous = XSetErrorHandler(recordError);
        if (previous != recordError)
            previousHandler = previous;
    }
    watched[display] = 0;
}

void unwatchErrors(Display *display)
{
    watched.erase(display);
}

int syncErrors(Display *display)
{
    XSync(display, False);
    const auto found = watched.find(display);
    if (found == watched.end())
        return 0;
    return std::exchange(found->second, 0);
}

} // namespace x11

} // namespace platform
