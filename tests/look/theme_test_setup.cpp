// Each look test starts with fresh settings, the stored theme re-applied, no preview or
// frozen flag, a desktop that states no preference (so "auto" draws day), and interface
// sounds going to a recording output with no player made yet.
#include "look/sounds.h"
#include "look/theme.h"
#include "platform/sound_output.h"
#include "store/prefs.h"

#include "fakes/fake_desktop_color_scheme.h"
#include "fakes/fake_sound_output.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());
        look::Theme::resetForTesting();
        look::Sounds::resetForTesting();
        platform::SoundOutput::install(std::make_unique<fakes::FakeSoundOutput>());
    });
    return true;
}();

} // namespace
