// Each audio test starts with the settings of its own temporary home.
#include "store/prefs.h"

#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] { Prefs::resetForTesting(); });
    return true;
}();

} // namespace
