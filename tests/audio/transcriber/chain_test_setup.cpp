// The chain's tests run with in-memory account doubles and a fixed machine id.
#include "fakes/account_doubles.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        fakes::installAccountDoubles();
        platform::MachineId::install(
            std::make_unique<fakes::FakeMachineId>(QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0")));
    });
    return true;
}();

} // namespace
