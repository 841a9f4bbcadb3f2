#pragma once

// Runs Parlio as a tray application: one instance per session (a second start shows the
// first one's main window and returns 0 at once), the run's services and the delegate,
// then the event loop, which only the menu's "Quitter Parlio" (or the session) ends:
// closing the last window leaves Parlio in the tray.
int runApplication(int &argc, char **argv);
