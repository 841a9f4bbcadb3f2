#pragma once

#include "platform/accessibility.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// Another program's windows read through the accessibility bus, as an assistive tool reads
// them: the names and texts shown, an object found by its name and role, and where it is on
// the screen, so that a test can click it.
namespace screen_reader {

// The names of a process's accessible objects, breadth first (bounded).
QStringList shownTexts(qint64 pid);

// The first object of the process with this name whose role is one of `roles`.
std::optional<platform::AccessibleRef> find(qint64 pid, const QString &name, const QStringList &roles);

// The object's rectangle in screen coordinates.
std::optional<QRect> extents(const platform::AccessibleRef &object);

} // namespace screen_reader
