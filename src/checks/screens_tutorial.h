#pragma once

#include <QDateTime>

namespace checks {

class ScreenRenderer;

// The first-run tutorial in eighteen fixed states: its four steps, the permission states
// of the first, the practice dictation listening, succeeded and failed, the pill hidden,
// the greeting without a first name, each scene at two moments, and three screens at the
// tutorial's smallest size. Every moving picture is drawn at the screen's own time.
void renderTutorialScreens(ScreenRenderer &renderer, const QDateTime &now);

} // namespace checks
