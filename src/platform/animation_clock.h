#pragma once

#include <optional>

namespace platform {

// The one time every moving picture is drawn at (the tutorial's scenes, the pill's dots,
// the home page's counts and mascot, the sidebar tour's arrow): seconds on the monotonic
// clock of `Timeline::shared()`, so a test that installs a manual timeline moves the
// pictures with it instead of waiting. The screen generator pins it to one moment, so
// that two runs at that moment draw the same bytes. Only differences mean anything,
// except for a pinned moment. Main thread.
class AnimationClock {
public:
    static double seconds();

    // Pins the pictures' time to `seconds`; none lets it run again.
    static void pin(std::optional<double> seconds);
    static std::optional<double> pinned();
};

} // namespace platform
