// One recording of a meeting transcribed whole, or only where the live transcript missed it.
#include "meeting/meeting_tracks.h"

#include "meeting/live_reuse.h"
#include "meeting/meeting_log.h"

#include "audio/local_whisper.h"
#include "audio/transcriber.h"
#include "platform/audio_range_reader.h"
#include "platform/m4a_writer.h"

#include <QFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace meeting_tracks {

namespace {

// A segment's times brought into [0, length] of the file it came from, then moved by `shift`
// into meeting time: an engine's absurd, negative or reversed times cannot put a line before
// the recording, after it, or end it before it starts.
TranscriptSegment placed(TranscriptSegment segment, double length, double shift)
{
    const auto inside = [length](double t, double floor) { return t > floor ? std::min(t, length) : floor; };
    segment.start = inside(segment.start, 0.0);
    segment.end = inside(segment.end, segment.start);
    segment.start += shift;
    segment.end += shift;
    return segment;
}

// One file through the transcription chain, its segments placed into meeting time.
QCoro::Task<TrackResult> transcribeFile(
    QString file, std::optional<QString> language, double length, double shift)
{
    QCoro::Task<Transcriber::Result<TranscriptSegments>> asking
        = Transcriber::segments(file, std::move(language), &LocalWhisper::shared());
    const Transcriber::Result<TranscriptSegments> heard = co_await std::move(asking);
    TrackResult result;
    if (heard.ok()) {
        for (const TranscriptSegment &segment : heard.value())
            result.segments.append(placed(segment, length, shift));
    } else if (heard.failure().chain() == TranscriberFailure::localFailed()) {
        result.localFailed = true;
    } else if (!heard.failure().isEmpty()) {
        result.failure = heard.failure();
    }
    co_return result;
}

// Cuts the stretch on a worker thread, so the main thread never waits on a file.
QCoro::Task<bool> extractAside(QString source, double from, double to, QString destination)
{
    const QFuture<bool> cutting = QtConcurrent::run(&LiveReuse::extract, source, from, to, destination);
    co_return co_await cutting;
}

// Measures the recording on a worker thread: a meeting's recording is fragmented and tells
// no length, so it is read through (hundreds of milliseconds for two hours).
QCoro::Task<double> measureAside(QString file)
{
    const QFuture<double> measuring = QtConcurrent::run(&recordingSeconds, file);
    co_return co_await measuring;
}

bool earlier(const TranscriptSegment &a, const TranscriptSegment &b)
{
    return a.start < b.start;
}

void logReuse(const QString &label, double duration, double transcribed, qsizetype gaps)
{
    qCInfo(meetingLog).noquote() << QString::asprintf(
        "Parlio : réunion, piste %s : %.0f s reprises du direct, %.0f s transcrites (%d trous)",
        qUtf8Printable(label), duration - transcribed, transcribed, int(gaps));
}

} // namespace

double recordingSeconds(const QString &file)
{
    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(file);
    if (facts && facts->seconds > 0)
        return facts->seconds;
    // A recording cut by a crash may not say its length: its packets still do, without
    // decoding the whole file.
    const std::unique_ptr<platform::AudioRangeReader> reader = platform::AudioRangeReader::open(file);
    const std::optional<qint64> frames = reader ? reader->countFrames() : std::nullopt;
    return frames && *frames > 0 ? double(*frames) / reader->rate() : 0.0;
}

QCoro::Task<TrackResult> transcribe(TrackJob job)
{
    QCoro::Task<double> measuring = measureAside(job.file);
    const double duration = co_await std::move(measuring);
    TrackResult result;
    if (job.live) {
        for (const MeetingLine &line : std::as_const(job.live->lines))
            result.segments.append({line.t, line.t, line.text});
    }
    // Nothing recorded (missing, empty, damaged or not audio): nothing to send, and what the
    // live transcript heard is all there is of this side.
    if (duration <= 0) {
        std::stable_sort(result.segments.begin(), result.segments.end(), earlier);
        co_return result;
    }

    const LiveReuse::Plan plan = job.live
        ? LiveReuse::plan(job.offset, job.offset + duration, job.live->covered)
        : LiveReuse::Plan::whole();
    if (plan.full) {
        QCoro::Task<TrackResult> whole = transcribeFile(job.file, job.language, duration, job.offset);
        TrackResult heard = co_await std::move(whole);
        heard.end = job.offset + duration;
        co_return heard;
    }
    result.end = job.offset + duration;

    double transcribed = 0;
    for (qsizetype n = 0; n < plan.gaps.size(); ++n) {
        const Span gap = plan.gaps[n];
        transcribed += gap.length();
        if (job.scratch.isEmpty())
            continue;
        const QString extract = job.scratch + u'/'
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(n)
            + QStringLiteral(".m4a");
        QCoro::Task<bool> cutting
            = extractAside(job.file, gap.start - job.offset, gap.end - job.offset, extract);
        if (co_await std::move(cutting)) {
            QCoro::Task<TrackResult> asking = transcribeFile(extract, job.language, gap.length(), gap.start);
            const TrackResult heard = co_await std::move(asking);
            result.segments.append(heard.segments);
            result.localFailed = result.localFailed || heard.localFailed;
            if (heard.failure)
                result.failure = heard.failure;
        }
        QFile::remove(extract);
    }
    logReuse(job.label, duration, transcribed, plan.gaps.size());
    std::stable_sort(result.segments.begin(), result.segments.end(), earlier);
    co_return result;
}

} // namespace meeting_tracks
