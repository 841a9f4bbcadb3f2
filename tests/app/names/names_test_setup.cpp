// The names tests run with in-memory doubles of the machine id and the keyring.
#include "fakes/account_doubles.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] { fakes::installAccountDoubles(); });
    return true;
}();

} // namespace
