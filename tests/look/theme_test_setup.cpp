// The look's tests run with a desktop that states no colour preference (so "auto" draws
// day) and interface sounds going to a recording output.
#include "look/theme.h"
#include "platform/sound_output.h"

#include "fakes/fake_desktop_color_scheme.h"
#include "fakes/fake_sound_output.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());
        platform::SoundOutput::install(std::make_unique<fakes::FakeSoundOutput>());
    });
    return true;
}();

} // namespace
