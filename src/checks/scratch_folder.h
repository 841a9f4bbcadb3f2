#pragma once

#include <QString>

#include <optional>

namespace checks {

// A fresh, empty folder `name` inside the private per-user scratch space (mode 0700, owned
// by the user; when the shared one is refused, the run's own folder beside it, as for a take),
// for a console run's working files. Whatever stood at that name is removed
// first; a link there is removed itself and never followed, so the run cannot be steered
// into deleting or reading somebody else's files. None when no private folder can be had:
// the run must then stop rather than fall back on a shared place.
std::optional<QString> freshScratchFolder(const QString &name);

} // namespace checks
