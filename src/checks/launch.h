#pragma once

namespace checks {

// Starts the application: the Qt application object, the main window with its root view,
// and the event loop. Returns 0 when the event loop returns.
int launchApplication(int &argc, char **argv);

} // namespace checks
