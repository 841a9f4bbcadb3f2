#pragma once

#include "platform/accessibility.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The real program started for a user who is already in: what the tests that drive it on a
// private X server share.
namespace signed_in_program {

// What a user has once they signed in and went through the tutorial and the sidebar tour: a
// kept session (valid for a month, so no backend is asked) and the two flags, so the program
// opens on the hub.
void seedSignedInUser();

// The program's environment: X11 (on `display`, or this process's own when empty), its
// accessibility tree on the bus, and a backend address where nothing answers.
QProcessEnvironment environment(const QString &display = {});

// The process's accessible button of that name, while it is drawn.
std::optional<platform::AccessibleRef> shownButton(qint64 pid, const QString &name);

// A click in the middle of an accessible object, with XTest's mouse on this process's display.
bool clickOn(const platform::AccessibleRef &object);

} // namespace signed_in_program
