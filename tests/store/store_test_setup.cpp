// Each store test starts with the standard settings store of its own temporary home.
#include "store/prefs.h"
#include "store/store.h"

#include "platform/user_account.h"

#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Store::resetForTesting();
        platform::UserAccount::install(nullptr);
    });
    return true;
}();

} // namespace
