// The delegate's tests run with in-memory account doubles, an accessibility bus that is off
// and a desktop that states no colour preference.
#include "look/theme.h"
#include "platform/accessibility_bus.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_desktop_color_scheme.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::installAccountDoubles();
        look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
