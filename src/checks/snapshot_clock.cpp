#include "checks/snapshot_clock.h"

#include "app/overlay/pill_rules.h"
#include "onboarding/tutorial_animated.h"
#include "store/reference_time.h"

namespace checks {

QDateTime snapshotNow()
{
    const QString pinned = qEnvironmentVariable("PARLIO_SNAPSHOT_NOW");
    if (!pinned.isEmpty()) {
        const QDateTime date = QDateTime::fromString(pinned, Qt::ISODateWithMs);
        if (date.isValid())
            return date.toUTC();
    }
    return QDateTime::currentDateTimeUtc();
}

void pinPictureClocks(const QDateTime &now)
{
    const double seconds = reference_time::toSeconds(now);
    Animated::setClockForTesting([seconds] { return seconds; });
    PillRules::setClock([seconds] { return seconds; });
}

} // namespace checks
