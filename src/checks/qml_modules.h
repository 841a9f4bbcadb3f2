#pragma once

namespace checks {

// Brings the application's QML modules into the executable (they are static plugins) and
// returns once they are registered. Called before the first engine is made.
void useQmlModules();

} // namespace checks
