#pragma once

#include <QByteArray>

namespace platform {

// What an X server at a display name said to this user.
enum class X11Display {
    Answers, // connected: the server's setup was read, and it has the screen named
    Unreachable, // nothing answered there (no server, a stale name)
    Refused, // a server answered and refused this user (its authorisation, its client limit)
    NoSuchScreen, // a server answered, without the screen named (":0.5" where it has one)
    Malformed, // not a display name (":0.x", ":0.-1"): nothing was asked
};

// Asks the X server at `name` (a DISPLAY value such as ":0" or "host:1.0"): a connection is
// made, the server's setup read, the screen the name asks for (0 when it names none) looked
// for among the server's, and the connection closed again. For the start, which asks
// before Qt connects, since Qt ends the process with an abort when it cannot. Prints nothing:
// libxcb writes a refusing server's reason (English) on the standard error, so that stream
// points elsewhere while it connects, which is why only the start, before any other thread
// runs, may call this.
X11Display askX11Display(const QByteArray &name);

} // namespace platform
