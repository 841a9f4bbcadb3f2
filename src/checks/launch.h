#pragma once

namespace checks {

// Starts the application when no check flag counts: the delegate's tray application with
// its main window. Returns when the user quits (0), or at once when Parlio already runs.
int launchApplication(int &argc, char **argv);

// Whether Qt finds a display for windows: the platform QT_QPA_PLATFORM names (any that draws
// in memory, "offscreen"…), else an X11 or a Wayland display named in the environment.
bool displayReachable();

} // namespace checks
