// Which engine transcribes a dictation, and the one fallback from the relay to the model.
#include "audio/transcriber.h"

#include "audio/audio_log.h"
#include "audio/local_whisper.h"
#include "audio/relay/relay.h"

#include "account/local_account_help.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QPointer>

namespace {

// Reads the "localTranscription" preference; an unset preference counts as false, so the relay
// goes first unless the user turned local transcription on.
bool localWanted()
{
    return Prefs::d().boolean(QStringLiteral("localTranscription")).value_or(false);
}

using Transcript = Transcriber::Transcript;
using TranscriptResult = Transcriber::Result<Transcript>;

// The on-device transcription, cleaned. An empty or invented transcript is Empty.
QCoro::Task<TranscriptResult> onDevice(QPointer<LocalWhisper> local, QString file)
{
    // The model may have been destroyed while the caller waited (the QPointer is then null); that
    // case reports notReady and the model is not touched.
    if (!local)
        co_return ChainFailure(LocalWhisperFailure::notReady());
    QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> running = local->transcribe(file);
    const platform::Outcome<QString, LocalWhisperFailure> heard = co_await std::move(running);
    if (!heard.ok())
        co_return ChainFailure(heard.failure());
    // The model's text goes through the same trimming and invented-phrase filter as the relay's,
    // so a take holding only "thanks for watching" ends as an Empty failure.
    const auto cleaned = Transcriber::clean(heard.value());
    if (!cleaned.ok())
        co_return ChainFailure(cleaned.failure());
    co_return Transcript{cleaned.value(), Transcriber::Engine::local};
}

} // namespace

QCoro::Task<Transcriber::Result<Transcriber::Transcript>> Transcriber::transcribeReporting(
    QString file, LocalWhisper *localModel)
{
    // The coroutine suspends at each co_await, so the model is held through a QPointer and checked
    // before each later use rather than kept as a raw pointer.
    const QPointer<LocalWhisper> local(localModel);
    // The model's readiness is read once: the fallback below follows this answer.
    const bool ready = local && local->state() == LocalWhisper::State::Ready;

    // On-device first only when both wanted and ready. An Empty result is returned as it is,
    // because nothing heard is not an engine failure. Any other failure becomes LocalFailed and
    // the relay is never tried, so the recording is not sent online.
    if (localWanted() && ready) {
        QCoro::Task<TranscriptResult> running = onDevice(local, file);
        const TranscriptResult result = co_await std::move(running);
        if (result.ok() || result.failure().isEmpty())
            co_return result;
        qCInfo(audioLog).noquote() << QStringLiteral("Parlio : transcription locale en échec (")
                + result.failure().message() + QStringLiteral("), rien envoyé en ligne");
        co_return ChainFailure(TranscriberFailure::localFailed());
    }

    // Relay first: local transcription is off, or wanted but the model is not ready.
    QCoro::Task<Result<QString>> remote = remoteTranscribe(file);
    const Result<QString> online = co_await std::move(remote);
    if (online.ok())
        co_return Transcript{online.value(), Engine::relay};
    // Nothing heard by the relay ends here; the model is not asked to listen again.
    if (online.failure().isEmpty())
        co_return online.failure();
    if (!ready) {
        // This computer's own backend without a usable model: the sentence follows what the
        // on-device model is doing now, which the user can see and act on.
        const std::optional<RelayFailure> relay = online.failure().relay();
        // The model's status rewords the failure only when the relay failure has a local cause and
        // a model object still exists; otherwise the relay's failure goes out unchanged.
        if (local && relay && relay->cause != RelayFailure::LocalCause::None)
            co_return online.failure().withModel(audio::local::ModelStatus::of(local.data()));
        co_return online.failure();
    }

    // Reached only with a ready model and local transcription off, after a relay failure that is
    // not Empty. The model's result, success or failure, is final.
    qCInfo(audioLog).noquote() << QStringLiteral("Parlio : relais en échec (") + online.failure().message()
            + QStringLiteral("), repli sur l'ordinateur");
    QCoro::Task<TranscriptResult> fallback = onDevice(local, file);
    co_return co_await std::move(fallback);
}

// Mirrors the condition under which transcribeReporting runs the model first; the model used as a
// fallback after a relay failure does not count here.
bool Transcriber::onThisComputer(const LocalWhisper *local)
{
    return (localWanted() && local && local->state() == LocalWhisper::State::Ready)
        || local_account_help::inUse();
}

QCoro::Task<Transcriber::Result<QString>> Transcriber::remoteTranscribe(QString file)
{
    const QString language = Prefs::language();
    const QString hint = vocabulary();
    QCoro::Task<Relay::Result<QString>> sending
        = Relay::transcribe(file, language, hint, Relay::timeouts().dictation);
    const Relay::Result<QString> answer = co_await std::move(sending);
    if (!answer.ok())
        co_return ChainFailure(answer.failure());
    // A blank relay answer, or one holding only invented phrases, becomes an Empty failure, which
    // transcribeReporting returns without falling back to the model.
    const auto cleaned = clean(answer.value());
    if (!cleaned.ok())
        co_return ChainFailure(cleaned.failure());
    co_return cleaned.value();
}
