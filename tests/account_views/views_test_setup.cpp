// The account views' tests run with in-memory doubles of the keyring, the machine id, the
// browser and the accessibility bus.
#include "platform/accessibility_bus.h"
#include "platform/url_opener.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_url_opener.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::installAccountDoubles();
        platform::UrlOpener::install(std::make_unique<fakes::FakeUrlOpener>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
