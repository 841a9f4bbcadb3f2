// The scenes' tests run with a desktop that states no colour preference, interface sounds
// going to a recording output, and film loops on a fake clock that never wakes by itself.
#include "fake_scene_loop_environment.h"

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
        SceneLoopEnvironment::install(std::make_unique<FakeSceneLoopEnvironment>());
    });
    return true;
}();

} // namespace
