#pragma once

#include <QString>

namespace checks {

// Starts the application when no check flag counts: the delegate's tray application with
// its main window. Returns when the user quits (0), or at once when Parlio already runs.
int launchApplication(int &argc, char **argv);

// What Qt would show windows on, judged before Qt connects: where Qt finds nothing it ends
// the process with an abort and lines in English.
struct DisplayFound {
    bool usable = false;
    // The X11 display that was named and could not be used; empty when none was named.
    QString named;
    // Whether the server there answered and refused this user, rather than not answering.
    bool refused = false;
};

// The platforms Qt's "-platform" argument or QT_QPA_PLATFORM names, in their order, as Qt
// tries them: one that draws in memory or on a device counts as it stands ("offscreen"…);
// Wayland when a Wayland platform plugin is installed and a compositor takes connections at
// the socket a Wayland client would use; X11 when an X server lets this user in at the display
// that Qt's "-display" argument or DISPLAY names. Without either, X11, which Parlio's windows,
// keys and paste need.
DisplayFound findDisplay();

} // namespace checks
