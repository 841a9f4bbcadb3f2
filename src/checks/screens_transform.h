#pragma once

class QQmlEngine;

namespace checks {

class ScreenRenderer;

// The voice-command result panel twice (a translated chat excerpt copied by the user, a
// reply in Polish to a selected message), each at the card's own size, then the pill
// listening and writing with the Spanish target's badge.
void renderTransformScreens(ScreenRenderer &renderer, QQmlEngine &engine);

} // namespace checks
