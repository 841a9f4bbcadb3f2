#pragma once

// What every test of the account and its screens starts from: fresh settings, the
// backend configuration read anew, no device hash yet, no shared or demonstration account,
// and in-memory doubles of the machine id and the keyring.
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

inline void resetAccountServices()
{
    Prefs::resetForTesting();
    Backend::resetForTesting();
    Device::resetForTesting();
    Account::install(nullptr);
    Account::demo = false;
    platform::MachineId::install(std::make_unique<FakeMachineId>());
    platform::SecretStore::install(std::make_unique<FakeSecretStore>());
}

} // namespace fakes
