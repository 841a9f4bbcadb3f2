#pragma once

#include "checks/check_table.h"

#include <QString>

namespace checks {

// `--render-maj <file>`: the update pop-up for version 0.14.0, the mandatory card with
// `--obligatoire` anywhere, on a dark background, written as one PNG at two pixels per
// point; prints "OK : <file>" (also when the write fails) and ends with 0.
int runRenderUpdateCheck(CheckStart start);
// The drawing itself, for the console run and the tests; whether a file was written.
bool renderUpdatePopup(const QString &file, bool mandatory);

// `--updatetest`: the real update manager with a fake clock and busy flag, one verdict line
// per expectation, "TOUT EST BON" or the failure count; ends with 0 or 1.
int runUpdateCheck(CheckStart start);

} // namespace checks
