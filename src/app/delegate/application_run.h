#pragma once

// Runs Parlio as a tray application: one instance per session (a second start shows the
// first one's main window and returns 0 at once), the interface in French whatever the
// system's language, the run's services and the delegate, then the event loop, which
// "Quitter Parlio" (the tray menu's, or the hub's where no tray icon shows), Ctrl+Q in a
// Parlio window or the session ends: closing the last window leaves Parlio running.
int runApplication(int &argc, char **argv);
