// Each look test starts with fresh settings, the stored theme re-applied, no preview or
// frozen flag, and a desktop that states no preference (so "auto" draws day).
#include "look/theme.h"
#include "store/prefs.h"

#include "fakes/fake_desktop_color_scheme.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());
        look::Theme::resetForTesting();
    });
    return true;
}();

} // namespace
