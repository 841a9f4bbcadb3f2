#pragma once

#include <QString>

// What a Linux user reads for a stored key label. Stored labels keep the modifier symbols
// they were saved with ("⌥ droite", "⌃⌥K"), so settings files stay the same everywhere; on
// screen the symbols become the names printed on a PC keyboard: "Alt droite", "Ctrl+Alt+K".
QString shownKeyLabel(const QString &stored);
