#pragma once

class QQuickWindow;

namespace checks {

// Gives a capture window the appearance of the run's theme mode (dark for night, light for
// day), which every view in it inherits, and the matching window background.
void applyRunAppearance(QQuickWindow &window);

} // namespace checks
