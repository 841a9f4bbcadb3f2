#include "platform/secret_store.h"

#include "platform/secret_service.h"
#include "platform/shared_slot.h"

namespace platform {

namespace {
SharedSlot<SecretStore> slot;
}

SecretStore &SecretStore::shared()
{
    return slot.get([] { return std::make_unique<SecretService>(); });
}

void SecretStore::install(std::unique_ptr<SecretStore> store)
{
    slot.install(std::move(store));
}

} // namespace platform
