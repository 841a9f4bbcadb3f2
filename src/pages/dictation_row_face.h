#pragma once

#include "store/dictation.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>

// What one dictation row shows, worked out from the record, the kept recordings and the
// present moment. The row's own passing states (copied, recovering, recovery failed) are
// added by DictationRowModel.
struct DictationRowFace {
    bool failed = false; // a cancelled or failed record: failure line instead of the text
    QString message; // the failure line's message (failed records only)
    bool hasRecording = false; // its recording is among the kept ones: play (and recover) offered
    bool canCopy = false; // normal records only
    QString time; // hour and minute, in the locale's short form
    QString words; // "<n> mots", normal records only
    bool transformBadge = false;
    bool noteBadge = false;
    QString translatedBadge; // "→ EN" for a translation into English, else empty

    friend bool operator==(const DictationRowFace &, const DictationRowFace &) = default;

    static DictationRowFace of(const Dictation &d, const QSet<QString> &keptAudio, const QDateTime &now,
        const QLocale &locale = QLocale());
};
