// Each delegate test starts from fresh settings, account, store, update manager and theme,
// with an accessibility bus that is off and a desktop that states no colour preference.
#include "account/stats_sync.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "platform/timeline.h"
#include "settings/settings_window.h"
#include "store/store.h"
#include "update/updater.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_desktop_color_scheme.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        hub::releaseWindows();
        fakes::resetAccountServices();
        // The shared statistics sync reads the store it was made with: it goes before the
        // store it would outlive.
        StatsSync::install(nullptr);
        Store::resetForTesting();
        Updater::resetForTesting();
        look::Theme::resetForTesting();
        look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
        platform::Timeline::install(nullptr);
    });
    return true;
}();

class ReleaseWindowsAtTheEnd : public ::testing::Environment {
public:
    void TearDown() override { hub::releaseWindows(); }
};

const auto *const releaseAtEnd = ::testing::AddGlobalTestEnvironment(new ReleaseWindowsAtTheEnd);

} // namespace
