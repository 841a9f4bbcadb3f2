#pragma once

#include <QStringList>

namespace platform {

// The files of the desktop's fonts of `family` (every style), as the desktop's font
// configuration lists them; none when it has no such family.
QStringList installedFontFiles(const QString &family);

} // namespace platform
