// The tools' tests run with a desktop that asks for no reduced motion.
#include "look/motion.h"

#include "fakes/fake_desktop_motion.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest(
        [] { look::Motion::installDesktop(std::make_unique<fakes::FakeDesktopMotion>()); });
    return true;
}();

} // namespace
