/*
 * Reads the moment a run draws and pins the animation clock to that moment. Call snapshotNow once,
 * then call pinPictureClocks with its result.
 */
#include "checks/snapshot_clock.h"

#include "platform/animation_clock.h"
#include "store/reference_time.h"

namespace checks {

QDateTime snapshotNow()
{
    const QString pinned = qEnvironmentVariable("PARLIO_SNAPSHOT_NOW");
    if (!pinned.isEmpty()) {
        // If the value does not parse, the run falls back to the current UTC time. A parsed date
        // is converted to UTC.
        const QDateTime date = QDateTime::fromString(pinned, Qt::ISODateWithMs);
        if (date.isValid())
            return date.toUTC();
    }
    return QDateTime::currentDateTimeUtc();
}

void pinPictureClocks(const QDateTime &now)
{
    platform::AnimationClock::pin(reference_time::toSeconds(now));
}

} // namespace checks
