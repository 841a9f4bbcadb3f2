// Each test starts from the standard settings, an unopened history store and the theme's
// own defaults, in its own temporary home.
#include "look/theme.h"
#include "store/prefs.h"
#include "store/store.h"

#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Store::resetForTesting();
        look::Theme::resetForTesting();
    });
    return true;
}();

} // namespace
