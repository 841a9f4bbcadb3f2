#pragma once

#include <QString>

namespace checks {

// The screen generator: sets the run's switches (demonstration account, emptied demo
// settings, frozen theme, night or — with `--jour` — day appearance), then renders the
// screen groups in their fixed order into `outputDir`. Main thread, synchronous; prints
// nothing. `scratchDir` is the run's data folder.
void generateScreens(const QString &outputDir, const QString &scratchDir);

} // namespace checks
