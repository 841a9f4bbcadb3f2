// What the history page says about a cancelled or failed dictation.
#include "store/dictation.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// The failure's words as a row's sentence: trimmed, closed by a full stop unless they already
// end a sentence.
QString asSentence(const QString &words)
{
    QString sentence = words.trimmed();
    static const QString closing = QStringLiteral(".!?…");
    if (!sentence.isEmpty() && !closing.contains(sentence.back()))
        sentence += u'.';
    return sentence;
}

} // namespace

QDateTime Dictation::limitReset(const QDateTime &date)
{
    // Every UTC day starts at 00:00:00 and lasts 86400 s, so the next midnight strictly
    // after `date` is always the start of its UTC day plus one day (a date exactly at
    // midnight gets the following one).
    const QDateTime utc = date.toUTC();
    return QDateTime(utc.date(), QTime(0, 0), QTimeZone::utc()).addDays(1);
}

QString Dictation::failedLabel(const QDateTime &now) const
{
    if (status == QStringLiteral("dismissed"))
        return QStringLiteral("Dictée annulée.");
    if (failure == QStringLiteral("plafond_jour")) {
        const QDateTime reset = limitReset(date);
        const QString time = QLocale().toString(reset.toLocalTime().time(), QLocale::ShortFormat);
        if (now < reset)
            return QStringLiteral("Limite du jour atteinte. Remise à zéro à ") + time + u'.';
        return QStringLiteral("Limite du jour atteinte. Remise à zéro faite à ") + time + u'.';
    }
    // A cause on this computer is said in the failure's own words: they name what the user can
    // do about it (turn the model on, wait for its download), and the service was not at fault.
    if (failedOnThisComputer())
        return asSentence(*failure);
    // An answer that came but could not be used, or that held nothing heard, is named as
    // such: saying the service did not answer would be untrue of it. Any other failure, or
    // none, gets the general sentence.
    if (failure == unreadableAnswerFailure() || failure == oversizedAnswerFailure()
        || failure == nothingHeardFailure())
        return *failure + u'.';
    return QStringLiteral("Le service n'a pas répondu.");
}
