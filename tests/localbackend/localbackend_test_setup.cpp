// Each local backend test starts with fresh settings and account services and the relay's
// own state forgotten.
#include "audio/relay/relay.h"

#include "fakes/account_doubles.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::resetAccountServices();
        Relay::resetForTesting();
    });
    return true;
}();

} // namespace
