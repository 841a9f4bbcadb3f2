#pragma once

#include <QString>

class QQmlEngine;

namespace checks {

class ScreenRenderer;

// The voice-command result panel twice (a translated chat excerpt copied by the user, a
// reply in Polish to a selected message), each at the card's own size, then the pill
// listening and writing with the Spanish target's badge.
void renderTransformScreens(ScreenRenderer &renderer, QQmlEngine &engine);

// The chat excerpt the first panel translates: one correspondent's three messages in French
// (the result, one per line) and the first two in English (the copied text, on one line).
struct DemoChat {
    QString french;
    QString english;
};
DemoChat demoChat();

} // namespace checks
