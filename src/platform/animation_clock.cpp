#include "platform/animation_clock.h"

#include "platform/reset_registry.h"
#include "platform/timeline.h"

namespace platform {

namespace {

std::optional<double> &pinnedAt()
{
    static std::optional<double> at;
    return at;
}

} // namespace

double AnimationClock::seconds()
{
    if (const std::optional<double> at = pinnedAt())
        return *at;
    return double(Timeline::shared().nowMs()) / 1000;
}

void AnimationClock::pin(std::optional<double> seconds)
{
    pinnedAt() = seconds;
    // A moment pinned by a test is let go after it.
    resets::record(&pinnedAt(), [] { pinnedAt().reset(); });
}

std::optional<double> AnimationClock::pinned()
{
    return pinnedAt();
}

} // namespace platform
