#pragma once

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, a closed terminal) into an
// orderly QCoreApplication::quit() on the main thread, so that what quitting does (the
// store's last writes, the sound output given back) is done rather than lost. Call once,
// on the main thread, after the application object exists.
void quitOnTerminationSignals();

} // namespace platform
