// The delegate's tests run with in-memory account doubles, an accessibility bus that is off,
// a desktop that states no colour preference and shows tray icons.
#include "app/delegate/status_area.h"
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
        StatusArea::install(std::make_unique<StatusArea>([] { return true; }));
    });
    return true;
}();

} // namespace
