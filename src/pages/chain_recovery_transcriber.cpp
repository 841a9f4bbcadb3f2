/*
 * Adapts the shared transcription chain to the recovery interface. Each call awaits the chain's
 * own task and copies its result into the recovery types, so recovery code never handles
 * Transcriber's types.
 */
#include "pages/chain_recovery_transcriber.h"

#include "audio/local_whisper.h"
#include "audio/transcriber.h"

namespace hub {

// Held as a QPointer, so if the model is destroyed meanwhile, data() hands the chain null and only
// the relay is tried.
ChainRecoveryTranscriber::ChainRecoveryTranscriber(LocalWhisper *local)
    : local_(local)
{
}

QCoro::Task<std::optional<RecoveryTranscriber::Transcript>> ChainRecoveryTranscriber::transcribeReporting(
    QString recording)
{
    QCoro::Task<Transcriber::Result<Transcriber::Transcript>> running
        = Transcriber::transcribeReporting(recording, local_.data());
    const Transcriber::Result<Transcriber::Transcript> result = co_await std::move(running);
    // Any failure of the chain becomes an absent transcript; its reason is not passed on.
    if (!result.ok())
        co_return std::nullopt;
    // The engine enum is reduced to the text "local" or "relay".
    const QString engine
        = result->engine == Transcriber::Engine::local ? QStringLiteral("local") : QStringLiteral("relay");
    co_return std::optional<Transcript>(Transcript{result->text, engine});
}

QCoro::Task<RecoveryTranscriber::Polished> ChainRecoveryTranscriber::polishReporting(
    QString raw, AppKind kind, QString target)
{
    QCoro::Task<Transcriber::Polished> running = Transcriber::polishReporting(raw, kind, target);
    const Transcriber::Polished polished = co_await std::move(running);
    co_return Polished{polished.text, polished.notice};
}

} // namespace hub
