// Each hub test starts with fresh settings, a fresh history store, a fresh navigation
// state, the theme's defaults and an in-memory accessibility bus.
#include "hub/hub_nav.h"
#include "look/sounds.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/fake_accessibility_bus.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Store::resetForTesting();
        look::Theme::resetForTesting();
        look::Sounds::resetForTesting();
        hub::HubNav::install(nullptr);
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
