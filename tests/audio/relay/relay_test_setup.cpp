// Each relay test starts with fresh settings and account services, a fixed machine id (so
// the device hash in request bodies is always the same), and the relay's product limits.
#include "audio/relay/relay.h"

#include "fakes/account_doubles.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::resetAccountServices();
        platform::MachineId::install(
            std::make_unique<fakes::FakeMachineId>(QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0")));
        Relay::resetForTesting();
    });
    return true;
}();

} // namespace
