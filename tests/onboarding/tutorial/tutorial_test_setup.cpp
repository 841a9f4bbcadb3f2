// Each test starts with fresh settings and account services, no shared tutorial, moving
// pictures on the wall clock, and in-memory doubles of the accessibility bus and browser.
#include "look/motion.h"
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "onboarding/tutorial_animated.h"
#include "platform/accessibility_bus.h"
#include "platform/animation_clock.h"
#include "platform/url_opener.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_desktop_motion.h"
#include "fakes/fake_url_opener.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::resetAccountServices();
        look::Theme::resetForTesting();
        Onboarding::install(nullptr);
        Animated::setFrozenAt(std::nullopt);
        Animated::setReduceMotion(std::nullopt);
        look::Motion::installDesktop(std::make_unique<fakes::FakeDesktopMotion>());
        platform::AnimationClock::pin(std::nullopt);
        platform::UrlOpener::install(std::make_unique<fakes::FakeUrlOpener>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
