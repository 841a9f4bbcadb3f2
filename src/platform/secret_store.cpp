/*
 * Keeps the process-wide SecretStore in a shared slot; shared() makes a SecretService when the
 * slot is empty, and install() puts another there.
 */
#include "platform/secret_store.h"

#include "platform/secret_service.h"
#include "platform/shared_slot.h"

namespace platform {

namespace {
SharedSlot<SecretStore> secretStoreSlot;
}

SecretStore &SecretStore::shared()
{
    return secretStoreSlot.get([] { return std::make_unique<SecretService>(); });
}

void SecretStore::install(std::unique_ptr<SecretStore> store)
{
    secretStoreSlot.install(std::move(store));
}

} // namespace platform
