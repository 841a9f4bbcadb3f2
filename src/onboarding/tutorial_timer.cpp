/*
 * Serves the tutorial's time from the platform's animation clock and shared timeline, turning each
 * delay in seconds into whole milliseconds.
 */
#include "onboarding/tutorial_timer.h"

#include "platform/animation_clock.h"
#include "platform/timeline.h"

#include <chrono>
#include <cmath>

namespace onboarding {

double SystemTutorialTimer::now() const
{
    return platform::AnimationClock::seconds();
}

void SystemTutorialTimer::after(double seconds, QObject *context, std::function<void()> work)
{
    // Rounded to the nearest millisecond, negatives clamped: 0.0006 s gives 1 ms, and -2 s gives 0
    // ms.
    const auto ms = std::chrono::milliseconds(qMax<qint64>(0, std::llround(seconds * 1000)));
    platform::Timeline::shared().after(ms, context, std::move(work));
}

} // namespace onboarding
