/*
 * Hashing for meeting lines and actions, plus a meeting's start time, its displayed title, and its
 * id as text and back.
 */
#include "meeting/meeting.h"

#include "store/record_id.h"
#include "store/reference_time.h"

#include <algorithm>
#include <cmath>

size_t qHash(const MeetingLine &line, size_t seed) noexcept
{
    return qHashMulti(seed, line.t, line.who, line.text);
}

size_t qHash(const MeetingAction &action, size_t seed) noexcept
{
    return qHashMulti(seed, action.who, action.what, action.done);
}

QDateTime Meeting::started() const
{
    // A date beyond a few thousand years would overflow the millisecond count.
    constexpr double limit = 1e11;
    // A NaN or infinite date is read as 0 seconds from the reference time.
    const double seconds = std::isfinite(date) ? std::clamp(date, -limit, limit) : 0.0;
    return reference_time::fromSeconds(seconds);
}

void Meeting::setStarted(const QDateTime &moment)
{
    date = reference_time::toSeconds(moment);
}

QString Meeting::displayTitle() const
{
    if (!title.isEmpty())
        return title;
    // Without a title the result is "Réunion sur <app>", or "Réunion " with its trailing space
    // when no app is known.
    QString text = QStringLiteral("Réunion ");
    if (!appName.isEmpty())
        text += QStringLiteral("sur ") + appName;
    return text;
}

QString Meeting::idText(const QUuid &id)
{
    // Braces are dropped and the text upper-cased, so the same id always gives the same text.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> Meeting::parseId(const QString &text)
{
    return parseRecordId(text);
}
