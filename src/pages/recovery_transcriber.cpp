/*
 * Holds the installed chain in a function-local static slot. install replaces it, then records
 * with platform::resets, under the slot's address, a callback that empties it.
 */
#include "pages/recovery_transcriber.h"

#include "platform/reset_registry.h"

namespace {

std::shared_ptr<RecoveryTranscriber> &recoveryTranscriberSlot()
{
    static std::shared_ptr<RecoveryTranscriber> instance;
    return instance;
}

} // namespace

std::shared_ptr<RecoveryTranscriber> RecoveryTranscriber::installed()
{
    return recoveryTranscriberSlot();
}

void RecoveryTranscriber::install(std::unique_ptr<RecoveryTranscriber> transcriber)
{
    recoveryTranscriberSlot() = std::move(transcriber);
    platform::resets::record(&recoveryTranscriberSlot(), [] { recoveryTranscriberSlot().reset(); });
}
