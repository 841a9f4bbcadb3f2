#pragma once

#include <QStringView>

namespace platform {
struct RunningApp;
}

// Applications that need care when Parlio presses keys in them. Each list holds the ids
// the rest of the system uses for these applications and their Linux desktop ids and
// WM_CLASS values, all lower case, compared with the application's id and WM_CLASS.
namespace app_lists {

// `name` begins with `prefix` and the prefix ends at a word boundary of the name (its end,
// or one of "-._ "), so that "st" finds "st-256color" but not "steam".
bool matchesPrefix(QStringView name, QStringView prefix);

// Terminals paste with Ctrl+Shift+V and must never receive Ctrl+C.
bool isTerminal(const platform::RunningApp &app);
// Where a synthetic copy must not be sent: terminals, and editors that copy the current
// line when nothing is selected.
bool refusesCopyKey(const platform::RunningApp &app);
// The file manager, or the desktop's own icon window.
bool isFileManager(const platform::RunningApp &app);

} // namespace app_lists
