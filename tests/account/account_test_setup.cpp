// Each account test starts with fresh settings, the backend configuration read anew, no
// device hash computed yet, and in-memory doubles of the machine id and the keyring.
#include "fakes/account_doubles.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] { fakes::resetAccountServices(); });
    return true;
}();

} // namespace
