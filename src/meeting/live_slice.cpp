// One live slice through the relay or the on-device model.
#include "meeting/live_slice.h"

#include "audio/local_whisper.h"
#include "audio/relay/relay.h"
#include "audio/transcriber.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <algorithm>

namespace {

using live_slice::Result;

QCoro::Task<Result> onDevice(QString file, double seconds, std::optional<QString> language,
    QPointer<LocalWhisper> model, std::shared_ptr<SliceCancel> cancel)
{
    // The model is held by a QPointer and may be gone by the time this runs; the slice then fails
    // as not ready.
    if (!model)
        co_return ChainFailure(LocalWhisperFailure::notReady());
    // Background: a dictation started during the meeting goes first.
    QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> running
        = model->cancellableSegments(std::move(file), std::move(language), true, cancel->token());
    const platform::Outcome<TranscriptSegments, LocalWhisperFailure> answer = co_await std::move(running);
    if (!answer.ok())
        co_return ChainFailure(answer.failure());
    co_return live_slice::heard(answer.value(), seconds);
}

QCoro::Task<Result> throughRelay(
    QString file, double seconds, std::optional<QString> language, std::shared_ptr<SliceCancel> cancel)
{
    QCoro::Task<Relay::Result<RelayTranscript>> sending = Relay::transcribeDetailed(std::move(file),
        std::move(language), Prefs::vocabulary(), Relay::timeouts().meetingSlices, cancel->abort());
    const Relay::Result<RelayTranscript> answer = co_await std::move(sending);
    if (!answer.ok())
        co_return ChainFailure(answer.failure());
    if (!answer->segments) {
        // An answer without timestamps: its whole text spans the slice.
        const auto cleaned = Transcriber::clean(answer->text);
        // A text that cleaning rejects fails the slice with the cleaning's failure.
        if (!cleaned.ok())
            co_return ChainFailure(cleaned.failure());
        // The answer becomes one segment from 0 to the slice's length, e.g. {0, 8.5, text} for an
        // 8.5-second slice.
        co_return TranscriptSegments{{0, seconds, cleaned.value()}};
    }
    co_return live_slice::heard(*answer->segments, seconds);
}

} // namespace

SliceCancel::SliceCancel()
    : abort_(std::make_shared<BackendAbort>())
{
}

void SliceCancel::cancel()
{
    // Both signals are raised: the stop token reaches an on-device turn and the abort reaches a
    // relay request, so the cancel works whichever path is running or comes next.
    stop_.request_stop();
    abort_->abort();
}

bool SliceCancel::cancelled() const
{
    // Only the stop source is read; cancel() sets the abort in the same call, so the two agree.
    return stop_.stop_requested();
}

TranscriptSegments live_slice::heard(const TranscriptSegments &segments, double seconds)
{
    // A negative length counts as zero, and every kept segment then collapses to [0,0].
    const double length = std::max(0.0, seconds);
    TranscriptSegments kept;
    for (const TranscriptSegment &segment : segments) {
        const QString text = segment.text.trimmed();
        if (text.isEmpty() || Transcriber::onlyHallucinations(text))
            continue;
        // A relay that times words outside the audio it was given must not move them into
        // another slice's time.
        const double start = std::clamp(segment.start, 0.0, length);
        // The end is clamped from the start, so a segment timed past the audio becomes empty:
        // 12–15 s in a 10 s slice becomes [10,10].
        const double end = std::clamp(segment.end, start, length);
        kept.append({start, end, text});
    }
    return kept;
}

QCoro::Task<Result> live_slice::transcribe(QString file, double seconds, std::optional<QString> language,
    QPointer<LocalWhisper> model, std::shared_ptr<SliceCancel> cancel)
{
    // Readiness needs both a live model and the Ready state, and it is checked once, before any
    // await.
    const bool ready = model && model->state() == LocalWhisper::State::Ready;
    if (ready && Prefs::d().boolean(QStringLiteral("localTranscription")).value_or(false)) {
        QCoro::Task<Result> local = onDevice(std::move(file), seconds, std::move(language), model, cancel);
        co_return co_await std::move(local);
    }
    // The file and language are copied, not moved, because the on-device fallback below needs them
    // again.
    QCoro::Task<Result> sending = throughRelay(file, seconds, language, cancel);
    Result answer = co_await std::move(sending);
    // The relay's answer stands when it succeeded, when its failure is empty, when no model is
    // ready, or when the slice was cancelled. Only a non-empty relay failure with a ready model
    // falls back to this computer.
    if (answer.ok() || answer.failure().isEmpty() || !ready || cancel->cancelled())
        co_return answer;
    QCoro::Task<Result> local = onDevice(std::move(file), seconds, std::move(language), model, cancel);
    co_return co_await std::move(local);
}
