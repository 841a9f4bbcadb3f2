#pragma once

#include "platform/x11_display.h"

#include <QString>

namespace checks {

// The platforms Qt is told to try, in their order ("wayland;xcb", each with its options after
// a colon): Qt's "-platform" argument, the last one given, else QT_QPA_PLATFORM.
struct NamedPlatforms {
    // As named; empty when neither names any.
    QString value;
    // Where: "QT_QPA_PLATFORM", or the argument as written ("-platform", "--platform").
    QString namedBy;
};
NamedPlatforms namedPlatforms();

// What the X11 display named by Qt's "-display" argument, else DISPLAY, said to this user.
struct X11Found {
    // Empty when none is named.
    QString name;
    // What was said there: unreachable when none is named.
    platform::X11Display answer = platform::X11Display::Unreachable;
    bool answers() const { return answer == platform::X11Display::Answers; }
};

// Why the platforms named, none of them X11, cannot show Parlio's windows.
enum class PlatformTrouble {
    waylandPluginMissing, // a "wayland…" one, where Qt has no Wayland platform plugin to load
    noCompositor, // a "wayland…" one, where no compositor takes connections
    notADesktop, // neither X11 nor Wayland: a device, a remote screen, a name Qt does not know
};

// What Qt would show windows on, judged before Qt connects: where Qt finds nothing it ends
// the process with an abort and lines in English.
struct DisplayFound {
    // The first platform named (as named, with its options) that can be used, else empty:
    // X11 when an X server lets this user in at its display and has the screen it names;
    // Wayland when a Wayland platform plugin is installed and a compositor takes connections
    // at the socket a Wayland client would use; the ones that draw in memory ("offscreen",
    // "minimal") as they stand. With none named, X11, which Parlio's windows, keys and paste
    // need ("xcb").
    QString platform;
    NamedPlatforms named;
    // Whether X11 was among the platforms tried (always when none is named).
    bool x11Tried = false;
    // The X11 display: the one tried, or, when none of the platforms named could be used, the
    // one Parlio would use without them.
    X11Found x11;
    // Why the last platform named other than X11 could not be used.
    PlatformTrouble trouble = PlatformTrouble::notADesktop;
};
DisplayFound findDisplay();

// Whether a display is named for Parlio's windows: platforms (Qt's "-platform" argument or
// QT_QPA_PLATFORM) or an X11 display (Qt's "-display" argument or DISPLAY). WAYLAND_DISPLAY
// alone names none: without a platform named, Parlio's windows go to X11.
bool displayNamed();

// Whether Qt's platform `name` ("offscreen", "minimal") draws in memory: it has no display to
// open, and no window manager that gives or refuses the focus, which goes to the windows shown.
bool drawsInMemory(const QString &name);

} // namespace checks
