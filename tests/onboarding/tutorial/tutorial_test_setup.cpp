// The tutorial's tests run with in-memory account doubles, a desktop that asks for no
// reduced motion, and in-memory doubles of the accessibility bus and browser.
#include "look/motion.h"
#include "platform/accessibility_bus.h"
#include "platform/url_opener.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_desktop_motion.h"
#include "fakes/fake_url_opener.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::installAccountDoubles();
        look::Motion::installDesktop(std::make_unique<fakes::FakeDesktopMotion>());
        platform::UrlOpener::install(std::make_unique<fakes::FakeUrlOpener>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
