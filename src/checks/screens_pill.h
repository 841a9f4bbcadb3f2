#pragma once

namespace checks {

class ScreenRenderer;

// The dictation pill in its fourteen states, each drawn at its own size with a 12-point
// margin: at rest, listening (plain and with each badge), writing, done, a failure, and the
// notices shown when the text did not go the usual way.
void renderPillScreens(ScreenRenderer &renderer);

} // namespace checks
