// Each sections test starts with the settings of its own temporary home and no capture
// pending.
#include "hub/key_capture.h"
#include "store/prefs.h"

#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        KeyCapture::shared().cancel();
    });
    return true;
}();

} // namespace
