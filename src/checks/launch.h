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
    // The X11 display that was named and did not answer; empty when none was named.
    QString unanswered;
};

// The platforms QT_QPA_PLATFORM names, in their order (one that draws in memory or on a
// device counts as it stands, "offscreen"…; Wayland where WAYLAND_DISPLAY names one); without
// that variable, X11, which Parlio's windows, keys and paste need: the display that Qt's
// "-display" argument or DISPLAY names, when an X server answers there.
DisplayFound findDisplay();

} // namespace checks
