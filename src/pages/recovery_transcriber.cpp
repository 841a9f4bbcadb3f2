#include "pages/recovery_transcriber.h"

#include "platform/reset_registry.h"

namespace {

std::shared_ptr<RecoveryTranscriber> &slot()
{
    static std::shared_ptr<RecoveryTranscriber> instance;
    return instance;
}

} // namespace

std::shared_ptr<RecoveryTranscriber> RecoveryTranscriber::installed()
{
    return slot();
}

void RecoveryTranscriber::install(std::unique_ptr<RecoveryTranscriber> transcriber)
{
    slot() = std::move(transcriber);
    platform::resets::record(&slot(), [] { slot().reset(); });
}
