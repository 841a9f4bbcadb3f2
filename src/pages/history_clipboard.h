#pragma once

#include <QString>

namespace history_clipboard {

// Replaces whatever the clipboard held with `text`, as plain text only.
void putText(const QString &text);

} // namespace history_clipboard
