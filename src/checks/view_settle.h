#pragma once

class QQuickWindow;

namespace checks {

// The turn of the event loop before a capture, so that the view's queued work runs first:
// zero-delay timers, layouts and polishes, images, loaders, tasks its models start. It ends
// once the loop has had nothing to do for a short while and nothing in the window waits (no
// timer running, no image or loader loading), and after `ms` at the latest: a view that
// never stops moving gets the whole wait.
void settleView(const QQuickWindow &window, int ms);

} // namespace checks
