#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The text helpers of the update pop-up: the feed's release notes are an HTML fragment,
// and the pop-up, the hub's update card and the checks show a few plain key points of it.
struct UpdatePopupView {
    // Tags dropped, the common entities decoded, white space folded to single blanks.
    static QString plain(const QString &html);
    // The first `max` non-empty list items of the notes in document order; when the notes
    // hold no list item at all, their first `max` non-empty paragraphs.
    static QStringList highlights(const std::optional<QString> &notes, int max);
};
