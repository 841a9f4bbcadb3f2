#pragma once

#include <QList>

class QWindow;

namespace hub {

// Whether `window` keeps the application a regular one (taskbar entry, application menu):
// it is visible on screen — neither hidden nor minimised — and has a title bar (a normal
// window, dialog or tool window not made frameless and not stripped of its title).
bool keepsApplicationRegular(const QWindow &window);

// The rule run when the hub window or the settings window is about to close: true when no
// other window of `windows` keeps the application regular, so it goes back to living in
// the tray alone. `closing` is skipped by identity, since it is still visible while it
// closes; a null `closing` skips nothing.
bool lastRegularWindowClosing(const QList<QWindow *> &windows, const QWindow *closing);

} // namespace hub
