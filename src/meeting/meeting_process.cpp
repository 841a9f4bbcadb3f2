// The end of a meeting: both recordings to one timed transcript, then the summary.
#include "meeting/meeting_processor.h"
#include "meeting/meeting_scratch.h"
#include "meeting/meeting_store.h"
#include "meeting/meeting_tracks.h"

#include "platform/folders.h"
#include "store/prefs.h"

#include <algorithm>

namespace {

using meeting_tracks::TrackJob;
using meeting_tracks::TrackResult;

const QString nothingHeard = QStringLiteral("Rien entendu pendant la réunion.");
const QString localImpossible = QStringLiteral(
    "Transcription sur l'ordinateur impossible, rien n'est parti en ligne. Relance la rédaction.");
// A transcription refused or cut off is not silence: the user must know it can be run again.
const QString failedOpening = QStringLiteral("Transcription impossible : ");

// A note of this work's own, or the meetings file's, that a new run replaces; the lines of
// any other remark stay in their order.
std::optional<QString> withoutStaleNotes(const std::optional<QString> &note)
{
    if (!note)
        return std::nullopt;
    QStringList kept;
    for (const QString &line : note->split(u'\n')) {
        const bool stale = std::any_of(MeetingProcessor::staleNotePrefixes().begin(),
            MeetingProcessor::staleNotePrefixes().end(),
            [&](const QString &prefix) { return line.startsWith(prefix); });
        if (!stale)
            kept.append(line);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'\n');
}

// The reason first, the remark from elsewhere (such as the other participants' audio not
// captured) after it, so that the failure card explains the failure.
QString withRemark(const QString &reason, const std::optional<QString> &remark)
{
    return remark ? reason + u'\n' + *remark : reason;
}

// Why a meeting without a single line has none.
QString silenceReason(const TrackResult &mine, const TrackResult &theirs)
{
    if (mine.localFailed || theirs.localFailed)
        return localImpossible;
    const std::optional<ChainFailure> &failure = mine.failure ? mine.failure : theirs.failure;
    if (failure)
        return failedOpening + failure->message() + QStringLiteral(". Relance la rédaction.");
    return nothingHeard;
}

QList<MeetingLine> linesOf(const TranscriptSegments &segments, const QString &who)
{
    QList<MeetingLine> lines;
    lines.reserve(segments.size());
    for (const TranscriptSegment &segment : segments)
        lines.append({segment.start, who, segment.text});
    return lines;
}

QCoro::Task<TrackResult> noTrack()
{
    co_return TrackResult{};
}

// The run's own folder for gap extracts, inside the private scratch folder
// (meeting_scratch.h): held while the run lasts, so a sweep at a later launch leaves it, and
// removed with whatever is left in it when the run ends. Empty when none can be had.
class RunFolder {
public:
    RunFolder()
        : held_(meeting_scratch::gapFolder(platform::folders::scratchDir()))
    {
    }

    QString path() const { return held_ ? held_->path() : QString(); }
    void remove() { held_.reset(); }

private:
    std::unique_ptr<platform::HeldFolder> held_;
};

} // namespace

const QStringList &MeetingProcessor::staleNotePrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("Interrompue avant la fin."),
        nothingHeard,
        QStringLiteral("Transcription faite, mais"),
        QStringLiteral("Transcription sur l'ordinateur impossible"),
        failedOpening.trimmed(),
    };
    return prefixes;
}

QCoro::Task<Meeting> MeetingProcessor::process(Meeting meeting, double systemOffset, bool hasSystem,
    std::optional<LiveRecord> live, MeetingProcessor::Progress progress)
{
    if (!progress)
        progress = [](std::optional<QString>) {};
    const std::optional<QString> remark = withoutStaleNotes(meeting.note);
    meeting.note = remark;
    const QString code = Prefs::language();
    const std::optional<QString> language = code.isEmpty() ? std::nullopt : std::optional<QString>(code);

    RunFolder scratch;
    TrackJob micJob{MeetingStore::micRecording(meeting.id), 0, std::nullopt, language,
        QStringLiteral("micro"), scratch.path()};
    TrackJob soundJob{MeetingStore::soundRecording(meeting.id), systemOffset, std::nullopt, language,
        QStringLiteral("son"), scratch.path()};
    if (live) {
        micJob.live = live->mine;
        soundJob.live = live->theirs;
    }
    // Both recordings at once; the microphone's answer is taken first. Without a recording
    // of the other participants their file is not even looked at.
    QCoro::Task<TrackResult> mic = meeting_tracks::transcribe(std::move(micJob));
    QCoro::Task<TrackResult> sound = hasSystem ? meeting_tracks::transcribe(std::move(soundJob)) : noTrack();
    const TrackResult mine = co_await std::move(mic);
    const TrackResult theirs = co_await std::move(sound);
    scratch.remove();
    // A meeting cut short by a crash never had its length written: its recordings say it.
    if (!(meeting.seconds > 0))
        meeting.seconds = std::max(mine.end, theirs.end);

    QList<MeetingLine> lines = linesOf(theirs.segments, QStringLiteral("Participants"));
    lines.append(linesOf(mine.segments, QStringLiteral("Toi")));
    lines = withoutEcho(lines);
    std::stable_sort(
        lines.begin(), lines.end(), [](const MeetingLine &a, const MeetingLine &b) { return a.t < b.t; });
    meeting.lines = lines;

    if (lines.isEmpty()) {
        meeting.status = meeting_status::failed;
        meeting.note = withRemark(silenceReason(mine, theirs), remark);
        co_return meeting;
    }

    QCoro::Task<SummaryOutcome> summarizing = summarize(summaryInput(lines), progress, relayAsk, realPause());
    const SummaryOutcome outcome = co_await std::move(summarizing);
    complete(meeting, outcome);
    // A summary that failed replaced the note with its reason: the earlier remark follows it.
    if (meeting.status == meeting_status::failed && meeting.note && remark && *meeting.note != *remark)
        meeting.note = withRemark(*meeting.note, remark);
    co_return meeting;
}
