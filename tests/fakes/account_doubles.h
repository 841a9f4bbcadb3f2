#pragma once

// The doubles every test of the account and its screens runs with, and (for a fixture that
// starts over in the middle of a test) the way back to fresh account services.
#include "account/account.h"
#include "account/backend.h"
#include "account/device.h"
#include "platform/machine_id.h"
#include "platform/secret_store.h"
#include "store/prefs.h"

#include "fakes/fake_machine_id.h"
#include "fakes/fake_secret_store.h"

#include <memory>

namespace fakes {

// In-memory doubles of the machine id and the keyring.
inline void installAccountDoubles()
{
    platform::MachineId::install(std::make_unique<FakeMachineId>());
    platform::SecretStore::install(std::make_unique<FakeSecretStore>());
}

// Fresh settings, the backend configuration read anew, no device hash yet, no shared or
// demonstration account, and the doubles above. Every test starts so already; a fixture
// calls it to start over within one.
inline void resetAccountServices()
{
    Prefs::resetForTesting();
    Backend::resetForTesting();
    Device::resetForTesting();
    Account::install(nullptr);
    Account::setDemo(false);
    installAccountDoubles();
}

} // namespace fakes
