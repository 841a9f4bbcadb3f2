/*
 * Keeps one process-wide RecoveryTranscriber in a static; install replaces and destroys any
 * earlier one, installed returns it or null.
 */
#include "hub/recovery_transcriber.h"

namespace {

std::unique_ptr<RecoveryTranscriber> &slot()
{
    static std::unique_ptr<RecoveryTranscriber> instance;
    return instance;
}

} // namespace

RecoveryTranscriber *RecoveryTranscriber::installed()
{
    return slot().get();
}

void RecoveryTranscriber::install(std::unique_ptr<RecoveryTranscriber> transcriber)
{
    slot() = std::move(transcriber);
}
