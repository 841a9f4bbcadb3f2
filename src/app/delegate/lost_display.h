#pragma once

// When the X server goes away, Qt's X11 layer says "The X11 connection broke" and ends the
// process with exit(1) from inside the event loop (as does Xlib's handler, through Qt's, for
// any other X connection of the process). exit() would then run the destructors of Parlio's
// shared objects while their views are still shown: their bindings wake up in a Qt whose
// platform layer is half gone, and the process dies of a signal. Instead, at that message,
// Parlio waits for the files it was writing and ends at once with status 1, running no
// destructor. (A muted sound output is given back by its watchdog, as after any end.) Call
// once, on the main thread, after the application object exists.
void endCleanlyWhenTheDisplayGoes();
