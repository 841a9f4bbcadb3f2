// Each update test starts with fresh settings, the real clock and busy hook, and no shared
// manager, url opener or install location.
#include "update/updater.h"

#include "platform/install_location.h"
#include "platform/url_opener.h"
#include "store/prefs.h"

#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Updater::resetForTesting();
        platform::UrlOpener::install(nullptr);
        platform::InstallLocation::install(nullptr);
    });
    return true;
}();

} // namespace
