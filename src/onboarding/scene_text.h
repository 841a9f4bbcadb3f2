#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Rich texts of the demonstration films, for QML Text items in Text.RichText format. A
// typed text keeps the layout of the whole text while only its first characters show:
// the rest is there, in a clear colour, so lines never re-wrap as the typing goes on.
namespace scene_text {

// The first `count` characters of `text` (grapheme clusters, clamped to the text).
QString prefix(const QString &text, int count);

// `text` with only its first `count` characters visible (none for 0 or less).
QString reveal(const QString &text, int count);

// The spoken instruction of a voice bar: "« said »" revealed so that the opening guillemet
// and its space come with the first character, and the closing ones only hold their place.
QString spoken(const QString &said, int count);

// `spoken` for a voice bar whose words have `width` to show in `font`: the same while the
// whole instruction fits; otherwise only what was said so far, its beginning shortened to
// "…" when needed, so that the latest words show on the bar's one line as live captions do.
QString spokenWithin(const QString &said, int count, const QFont &font, qreal width);

// `text` with its first `count` characters on a `highlight` background: a selection.
QString selected(const QString &text, int count, const QColor &highlight);

} // namespace scene_text
