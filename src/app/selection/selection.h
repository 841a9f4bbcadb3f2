#pragma once

#include <QString>

// The text selected in the application in front when a dictation starts.
struct Selection {
    // Trimmed of white space at both ends; at least 2 characters.
    QString text;
    // Whether typing replaces it: only when read through the accessibility tree from an
    // editable object; never when read through the copy key.
    bool editable = false;
    friend bool operator==(const Selection &, const Selection &) = default;
};
