// Timed segments of a meeting track: the relay with timestamps, else the on-device model,
// else the whole file as one segment.
#include "audio/audio_log.h"
#include "audio/local_whisper.h"
#include "audio/relay/relay.h"
#include "audio/transcriber.h"

#include "platform/reset_registry.h"
#include "platform/signal_wait.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using Segments = Transcriber::Result<TranscriptSegments>;

constexpr std::chrono::milliseconds productModelWait{900'000};

std::chrono::milliseconds &modelWaitSlot()
{
    static std::chrono::milliseconds wait = productModelWait;
    return wait;
}

bool preparing(LocalWhisper::State state)
{
    return state == LocalWhisper::State::Downloading || state == LocalWhisper::State::Loading;
}

// Whether the model is ready within `limit`. A model that waits is started when its file is
// on disk (a load of seconds); never downloaded here — hundreds of megabytes are the user's
// choice, and nothing else would start them — so without a local copy the answer is false at
// once. A preparation under way is waited for; a model that failed, is not supported here,
// or waits with nothing to start it is not.
QCoro::Task<bool> modelReady(QPointer<LocalWhisper> local, std::chrono::milliseconds limit)
{
    if (!local)
        co_return false;
    if (local->state() == LocalWhisper::State::Waiting && local->onDisk())
        local->start();
    const QDeadlineTimer deadline(limit);
    while (local && preparing(local->state()) && !deadline.hasExpired()) {
        // Wakes on a change of state, or at the deadline.
        const auto left = std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
        co_await platform::SignalWait(local.data(), &LocalWhisper::stateChanged, left);
    }
    co_return local && local->state() == LocalWhisper::State::Ready;
}

TranscriptSegments kept(const TranscriptSegments &segments)
{
    TranscriptSegments heard;
    for (const TranscriptSegment &segment : segments) {
        if (!segment.text.trimmed().isEmpty() && !Transcriber::onlyHallucinations(segment.text))
            heard.append(segment);
    }
    return heard;
}

void log(const QString &line)
{
    qCInfo(audioLog).noquote() << line;
}

// The whole file's plain transcript as one segment from 0 to its end.
QCoro::Task<Segments> wholeFile(QString file, std::optional<QString> language)
{
    QCoro::Task<Relay::Result<QString>> sending
        = Relay::transcribe(file, language, Prefs::vocabulary(), Relay::timeouts().meetingPlain);
    const Relay::Result<QString> answer = co_await std::move(sending);
    if (!answer.ok())
        co_return ChainFailure(answer.failure());
    const auto cleaned = Transcriber::clean(answer.value());
    if (!cleaned.ok())
        co_return ChainFailure(cleaned.failure());
    // A meeting's recording may have to be read through to tell its length: not on the main
    // thread.
    const QFuture<double> measuring = QtConcurrent::run(&Relay::duration, file);
    const double seconds = co_await measuring;
    co_return TranscriptSegments{{0, seconds, cleaned.value()}};
}

} // namespace

std::chrono::milliseconds Transcriber::modelWait()
{
    return modelWaitSlot();
}

void Transcriber::setModelWait(std::chrono::milliseconds wait)
{
    modelWaitSlot() = wait;
    platform::resets::record(&modelWaitSlot(), [] { modelWaitSlot() = productModelWait; });
}

QCoro::Task<Transcriber::Result<TranscriptSegments>> Transcriber::segments(
    QString file, std::optional<QString> language, LocalWhisper *localModel)
{
    const QPointer<LocalWhisper> local(localModel);
    const bool localWanted = Prefs::d().boolean(QStringLiteral("localTranscription")).value_or(false);

    if (!localWanted) {
        QCoro::Task<Relay::Result<RelayTranscript>> sending
            = Relay::transcribeDetailed(file, language, Prefs::vocabulary(), Relay::timeouts().meetingTimed);
        const Relay::Result<RelayTranscript> timed = co_await std::move(sending);
        if (!timed.ok()) {
            log(QStringLiteral("Parlio : relais en échec pour la réunion (") + timed.failure().message()
                + QStringLiteral("), essai sur l'ordinateur"));
        } else if (!timed->segments || (timed->segments->isEmpty() && !timed->text.trimmed().isEmpty())) {
            // Text without a single timed segment is an answer without timestamps: keeping
            // the empty list would lose the words of the whole track.
            log(QStringLiteral("Parlio : relais sans horodatage, réunion transcrite sur l'ordinateur"));
        } else {
            co_return kept(*timed->segments);
        }
    }

    QCoro::Task<bool> waiting = modelReady(local, modelWait());
    const bool ready = co_await std::move(waiting);
    if (ready && local) {
        QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> running
            = local->segments(file, language, false);
        const platform::Outcome<TranscriptSegments, LocalWhisperFailure> heard = co_await std::move(running);
        if (heard.ok())
            co_return kept(heard.value());
        log(QStringLiteral("Parlio : transcription locale de réunion en échec (") + heard.failure().message
            + u')');
        if (localWanted)
            co_return ChainFailure(TranscriberFailure::localFailed());
    }

    QCoro::Task<Segments> whole = wholeFile(file, language);
    co_return co_await std::move(whole);
}
