// The hub's tests run with in-memory account doubles, interface sounds going to an output
// that plays nothing, and an in-memory accessibility bus.
#include "platform/accessibility_bus.h"
#include "platform/sound_output.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_sound_output.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::installAccountDoubles();
        platform::SoundOutput::install(std::make_unique<fakes::FakeSoundOutput>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
