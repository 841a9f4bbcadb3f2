/*
 * Builds a row's face from one dictation. Whether it failed decides which of the message or the
 * copy action and word count apply; the time and badges are read off the record.
 */
#include "pages/dictation_row_face.h"

DictationRowFace DictationRowFace::of(
    const Dictation &d, const QSet<QString> &keptAudio, const QDateTime &now, const QLocale &locale)
{
    DictationRowFace face;
    // Anything but absent or "ok" is a failure, whatever the word.
    face.failed = !d.succeeded();
    if (face.failed)
        face.message = d.failedLabel(now);
    // Needs both a recording name on the record and that name among the kept files.
    face.hasRecording = d.audio && keptAudio.contains(*d.audio);
    face.canCopy = !face.failed;
    face.time = locale.toString(d.date.toLocalTime().time(), QLocale::ShortFormat);
    if (!face.failed)
        face.words = QString::number(d.words()) + QStringLiteral(" mots");
    face.transformBadge = d.transform.has_value();
    face.noteBadge = d.isNote();
    // The language code is upper-cased: "en" gives "→ EN".
    if (d.translated)
        face.translatedBadge = QStringLiteral("→ ") + d.translated->toUpper();
    return face;
}
