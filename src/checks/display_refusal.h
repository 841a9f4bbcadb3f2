#pragma once

#include "checks/display_found.h"

#include <QString>

namespace checks {

// The one line a start says, instead of Qt's abort, when it has no display to use (`found`
// holds no platform); `what` is "l'application" or the check's flag. With X11 among the
// platforms tried (always when none is named): "Parlio : <what> a besoin d'un affichage X11
// (DISPLAY)", naming the display named that did not answer, refused this user, names a
// screen its server does not have (with the display to name instead) or is no display name
// (with how one is written). With only other platforms named: which, why it cannot show
// Parlio's windows, and what to unset, with the X11 display that would then be used, or the
// need of one.
QString displayRefusal(const QString &what, const DisplayFound &found);

} // namespace checks
