// Each hub test starts with fresh settings, a fresh history store, a fresh navigation
// state and window presence, the theme's defaults and an in-memory accessibility bus.
#include "hub/hub_nav.h"
#include "hub/hub_view_model.h"
#include "hub/window_presence.h"
#include "look/sounds.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "platform/sound_output.h"
#include "settings/settings_window.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_sound_output.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        hub::releaseWindows();
        hub::WindowPresence::install(nullptr);
        fakes::resetAccountServices();
        Store::resetForTesting();
        look::Theme::resetForTesting();
        look::Sounds::resetForTesting();
        hub::HubNav::install(nullptr);
        hub::HubViewModel::setPreviewTrustPage(std::nullopt);
        platform::SoundOutput::install(std::make_unique<fakes::FakeSoundOutput>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

// Windows left by the last test go while the application object still exists.
class ReleaseWindowsAtTheEnd : public ::testing::Environment {
public:
    void TearDown() override { hub::releaseWindows(); }
};

const auto *const releaseAtEnd = ::testing::AddGlobalTestEnvironment(new ReleaseWindowsAtTheEnd);

} // namespace
