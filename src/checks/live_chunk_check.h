#pragma once

#include "checks/check_table.h"

#include <QString>

#include <optional>

namespace checks {

// Runs a recording through a live track as fast as it can be read and prints its slices,
// then, for recordings of 50 s or more, replays it through tracks on a fake presentation
// clock to show that nothing from before a resume point is sent and that no slice spans a
// jump in the time stamps. The slices stay in `folder` when one is given; otherwise the
// run works in a private scratch folder and leaves nothing. Returns the exit code.
int runLiveChunkTest(const QString &file, const std::optional<QString> &folder);

// --livechunktest <file> [<folder>].
int runLiveChunkCheck(CheckStart start);

} // namespace checks
