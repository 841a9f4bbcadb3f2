#pragma once

namespace checks {

// Starts the application when no check flag counts: the delegate's tray application with
// its main window. Returns when the user quits (0), or at once when Parlio already runs.
int launchApplication(int &argc, char **argv);

} // namespace checks
