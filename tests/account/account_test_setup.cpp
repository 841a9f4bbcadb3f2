// Each account test starts with fresh settings, the backend configuration read anew, no
// device hash computed yet, and in-memory doubles of the machine id and the keyring.
#include "account/account.h"
#include "account/backend.h"
#include "account/device.h"

#include "platform/machine_id.h"
#include "platform/secret_store.h"
#include "store/prefs.h"

#include "fakes/fake_machine_id.h"
#include "fakes/fake_secret_store.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Backend::resetForTesting();
        Device::resetForTesting();
        Account::install(nullptr);
        Account::demo = false;
        platform::MachineId::install(std::make_unique<fakes::FakeMachineId>());
        platform::SecretStore::install(std::make_unique<fakes::FakeSecretStore>());
    });
    return true;
}();

} // namespace
