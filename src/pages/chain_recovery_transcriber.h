#pragma once

#include "pages/recovery_transcriber.h"

#include <QPointer>

class LocalWhisper;

namespace hub {

// Recovery of failed dictations through the real transcription chain: the same engine
// choice and fallbacks as a dictation, and the same clean-up and translation.
class ChainRecoveryTranscriber final : public RecoveryTranscriber {
public:
    // `local` is the on-device model, or null while there is none (the relay alone then).
    explicit ChainRecoveryTranscriber(LocalWhisper *local = nullptr);

    QCoro::Task<std::optional<Transcript>> transcribeReporting(QString recording) override;
    QCoro::Task<Polished> polishReporting(QString raw, AppKind kind, QString target) override;

private:
    QPointer<LocalWhisper> local_;
};

} // namespace hub
