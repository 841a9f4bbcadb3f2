// Each chain test starts with fresh settings and account services, a fixed machine id, the
// relay's product limits, no screen names and the product's wait for the on-device model.
#include "audio/relay/relay.h"
#include "audio/transcriber.h"

#include "fakes/account_doubles.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::resetAccountServices();
        platform::MachineId::install(
            std::make_unique<fakes::FakeMachineId>(QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0")));
        Relay::resetForTesting();
        Transcriber::screenNames.clear();
        Transcriber::setModelWait(std::chrono::milliseconds(900'000));
    });
    return true;
}();

} // namespace
