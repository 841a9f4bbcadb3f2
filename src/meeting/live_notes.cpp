// The live transcript's coordinator: slices in, lines and issues out.
#include "meeting/live_notes.h"

#include "audio/local_whisper.h"
#include "meeting/live_track.h"
#include "meeting/meeting_log.h"
#include "meeting/meeting_scratch.h"
#include "platform/folders.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

const QString mine = QStringLiteral("Toi");
const QString theirs = QStringLiteral("Participants");

// An empty language preference gives no language at all rather than an empty one.
std::optional<QString> spokenLanguage()
{
    const QString language = Prefs::language();
    return language.isEmpty() ? std::nullopt : std::optional<QString>(language);
}

// Runs `work` on the main thread, after whatever runs now.
template <typename Work> void onMainThread(Work work)
{
    // A queued call on the application object runs from the main event loop, even when the caller
    // is already on the main thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Only these two relay failures end the live text for good; finished() stops everything on them.
bool endsTheLiveText(const ChainFailure &failure)
{
    const std::optional<RelayFailure> relay = failure.relay();
    return relay
        && (relay->kind == RelayFailure::Kind::NotConnected || relay->kind == RelayFailure::Kind::DailyLimit);
}

bool wasCancelled(const ChainFailure &failure)
{
    const std::optional<LocalWhisperFailure> local = failure.local();
    return local && local->kind == LocalWhisperFailure::Kind::Cancelled;
}

} // namespace

// One slice's transcription in flight; finish() awaits its task.
struct LiveNotes::Flight {
    std::shared_ptr<SliceCancel> cancel = std::make_shared<SliceCancel>();
    QCoro::Task<> task;
};

QString LiveNotes::issueText()
{
    return QStringLiteral("Texte en direct indisponible");
}

LiveNotes::LiveNotes(double meetingStart, LiveMicrophone::Factory microphone, Setup setup)
    : microphoneFactory_(std::move(microphone))
    , model_(setup.model ? setup.model : &LocalWhisper::shared())
    , language_(spokenLanguage())
    , held_(meeting_scratch::liveFolder(setup.scratch.value_or(platform::folders::scratchDir())))
    , folder_(held_ ? held_->path() : QString())
{
    const bool whisper = Prefs::d().boolean(QStringLiteral("whisperMode")).value_or(false);
    // Whisper mode lowers the level below which a slice counts as silent, so quiet speech is still
    // sent to be transcribed.
    const float silence = whisper ? 0.02f : 0.08f;
    mic_ = std::make_shared<LiveTrack>(
        mine, QStringLiteral("micro"), folder_, meetingStart, silence, setup.timeline);
    system_ = std::make_shared<LiveTrack>(
        theirs, QStringLiteral("son"), folder_, meetingStart, silence, setup.timeline);
    // Both tracks take no audio until setWatching(true).
    mic_->setPaused(true);
    system_->setPaused(true);
    wireTrack(*mic_);
    wireTrack(*system_);
    if (folder_.isEmpty()) {
        // Without a folder of its own no slice can be written anywhere: the tracks take no
        // audio at all, and the panel says so rather than "J'écoute…" for the whole meeting.
        qCWarning(meetingLog).noquote()
            << QStringLiteral("Parlio : dossier du texte en direct impossible à créer");
        mic_->stop();
        system_->stop();
        // The controller sets onIssue right after making this object.
        QTimer::singleShot(0, this, [this] {
            // A stop between construction and this deferred call leaves the issue unreported.
            if (!stopped_)
                tell(issueText());
        });
    }
}

LiveNotes::~LiveNotes()
{
    stop();
}

LiveTranscript::Factory LiveNotes::factory(LiveMicrophone::Factory microphone)
{
    return [microphone = std::move(microphone)](double meetingStart) -> std::unique_ptr<LiveTranscript> {
        return std::make_unique<LiveNotes>(meetingStart, microphone);
    };
}

void LiveNotes::wireTrack(LiveTrack &track)
{
    const QPointer<LiveNotes> self(this);
    // The tracks call back off the main thread, so each callback hops to it first. A slice that
    // arrives after this object is gone has its file deleted, because nothing else would.
    track.onChunk = [self](const LiveChunk &chunk) {
        onMainThread([self, chunk] {
            if (self)
                self->enqueue(chunk);
            else
                QFile::remove(chunk.path);
        });
    };
    // Which side a track speaks for is decided by comparing it with mic_.
    const QString who = &track == mic_.get() ? mine : theirs;
    track.onSilent = [self, who](double start, double seconds, float) {
        onMainThread([self, who, start, seconds] {
            if (self)
                self->cover(who, start, seconds);
        });
    };
    track.onFailure = [self, who] {
        onMainThread([self, who] {
            if (self)
                self->trackFailed(who);
        });
    };
}

void LiveNotes::startMic()
{
    // At most one microphone is made, and none once closing or stopped.
    if (stopped_ || finishing_ || micTap_ || !microphoneFactory_)
        return;
    const QPointer<LiveNotes> self(this);
    micTap_ = microphoneFactory_(mic_, [self](bool hearing) {
        onMainThread([self, hearing] {
            if (self)
                self->micState(hearing);
        });
    });
    if (micTap_)
        micTap_->start();
}

void LiveNotes::setWatching(bool watching)
{
    if (stopped_ || finishing_ || watching == watching_)
        return;
    watching_ = watching;
    mic_->setPaused(!watching);
    system_->setPaused(!watching);
    // Slices already queued are deleted with their files. Slices being transcribed carry on.
    if (!watching) {
        for (auto &[who, slices] : waiting_) {
            for (const LiveChunk &slice : std::as_const(slices))
                QFile::remove(slice.path);
        }
        waiting_.clear();
    }
}

void LiveNotes::close()
{
    if (stopped_ || finishing_)
        return;
    // This runs before finishing_ is set, because setWatching() does nothing once finishing_ is
    // true.
    setWatching(false);
    finishing_ = true;
    mic_->stop();
    system_->stop();
    if (micTap_) {
        micTap_->stop();
        micTap_.reset();
    }
}

QCoro::Task<LiveRecord> LiveNotes::finish()
{
    // The record is held by its own pointer, so it can still be returned if this object is
    // destroyed during the awaits.
    const std::shared_ptr<LiveRecord> record = record_;
    const QPointer<LiveNotes> self(this);
    close();
    // Copied first because each finishing task erases itself from running_ while this loop waits.
    std::vector<std::shared_ptr<Flight>> flights;
    for (const auto &[who, flight] : running_)
        flights.push_back(flight);
    for (const std::shared_ptr<Flight> &flight : flights)
        co_await flight->task;
    if (self)
        self->stop();
    co_return *record;
}

void LiveNotes::stop()
{
    if (stopped_)
        return;
    stopped_ = true;
    mic_->stop();
    system_->stop();
    if (micTap_) {
        micTap_->stop();
        micTap_.reset();
    }
    for (auto &[who, slices] : waiting_) {
        for (const LiveChunk &slice : std::as_const(slices))
            QFile::remove(slice.path);
    }
    waiting_.clear();
    // The folder goes with everything in it, and with it the hold that tells a sweep at the
    // next launch that it is in use.
    held_.reset();
    // Giving a request up may end it inside this call, and with it a finish() that waited for
    // it, whose caller may then drop this object: nothing of it is touched afterwards.
    const std::map<QString, std::shared_ptr<Flight>> flights = std::exchange(running_, {});
    for (const auto &[who, flight] : flights)
        flight->cancel->cancel();
}

void LiveNotes::enqueue(const LiveChunk &chunk)
{
    // Slices that come in while stopped or not watching are never queued; their files are deleted
    // at once.
    if (stopped_ || !watching_) {
        QFile::remove(chunk.path);
        return;
    }
    QList<LiveChunk> &slices = waiting_[chunk.who];
    slices.append(chunk);
    // The live text keeps up with the call rather than with its backlog.
    while (slices.size() > maxWaiting)
        QFile::remove(slices.takeFirst().path);
    pump(chunk.who);
}

void LiveNotes::pump(const QString &who)
{
    // One transcription runs per side at a time, so the user's and the participants' slices can
    // run side by side.
    if (stopped_ || finishing_ || !watching_ || running_.contains(who))
        return;
    const auto slices = waiting_.find(who);
    if (slices == waiting_.end() || slices->second.isEmpty())
        return;
    const LiveChunk chunk = slices->second.takeFirst();
    auto flight = std::make_shared<Flight>();
    // Registered before run() starts, so a run that ends at once erases its own entry instead of
    // leaving it behind.
    running_[who] = flight;
    // May end before it returns (a slice that cannot be read), having already pumped the next.
    flight->task = run(QPointer<LiveNotes>(this), chunk, language_, model_, flight->cancel);
}

QCoro::Task<> LiveNotes::run(QPointer<LiveNotes> self, LiveChunk chunk, std::optional<QString> language,
    QPointer<LocalWhisper> model, std::shared_ptr<SliceCancel> cancel)
{
    QCoro::Task<live_slice::Result> transcribing
        = live_slice::transcribe(chunk.path, chunk.seconds, std::move(language), std::move(model), cancel);
    live_slice::Result result = co_await std::move(transcribing);
    // The slice file is deleted whatever the outcome, before the result is checked.
    QFile::remove(chunk.path);
    // A cancelled run or a destroyed object drops the result without touching this object.
    if (cancel->cancelled() || !self)
        co_return;
    self->finished(chunk, std::move(result));
}

void LiveNotes::finished(const LiveChunk &chunk, live_slice::Result result)
{
    // Erased first, so the pump at the end can start this side's next slice.
    running_.erase(chunk.who);
    if (stopped_)
        return;
    const QPointer<LiveNotes> self(this);
    if (result.ok()) {
        // A success clears the remembered request failure. An issue is still reported while either
        // side or the folder is broken.
        requestIssue_.reset();
        tell(sideBroken() ? std::optional<QString>(issueText()) : std::nullopt);
        // onIssue may lead its caller to destroy this object, so nothing is touched if it went.
        if (!self)
            return;
        QList<MeetingLine> lines;
        for (const TranscriptSegment &segment : result.value())
            lines.append({chunk.start + segment.start, chunk.who, segment.text});
        cover(chunk.who, chunk.start, chunk.seconds);
        recordOf(chunk.who).lines.append(lines);
        display_.add(lines);
        if (onLines)
            onLines(display_.shown());
    } else if (result.failure().isEmpty()) {
        cover(chunk.who, chunk.start, chunk.seconds);
    } else if (!wasCancelled(result.failure())) {
        qCInfo(meetingLog).noquote() << QStringLiteral("Parlio : texte en direct en échec (")
                + result.failure().message() + u')';
        // Kept so that micState() can report it again once the microphone hears.
        requestIssue_ = issueText();
        tell(issueText());
        if (!self)
            return;
        if (endsTheLiveText(result.failure())) {
            stop();
            return;
        }
    }
    // After any outcome but a final stop, this side moves on to its next waiting slice.
    if (self)
        pump(chunk.who);
}

void LiveNotes::cover(const QString &who, double start, double seconds)
{
    // Covered spans record which time was heard, even when it gave no lines.
    if (!stopped_)
        recordOf(who).covered.append(Span{start, start + seconds});
}

void LiveNotes::trackFailed(const QString &who)
{
    if (stopped_)
        return;
    (who == mine ? micBroken_ : systemBroken_) = true;
    tell(issueText());
}

void LiveNotes::micState(bool hearing)
{
    if (stopped_)
        return;
    micBroken_ = !hearing;
    // Hearing again, with the other side and the folder fine, restores the last request issue, or
    // no issue after a success. Otherwise the issue text is reported.
    tell(hearing && !systemBroken_ && !folder_.isEmpty() ? requestIssue_
                                                         : std::optional<QString>(issueText()));
}

bool LiveNotes::sideBroken() const
{
    return micBroken_ || systemBroken_ || folder_.isEmpty();
}

void LiveNotes::tell(std::optional<QString> issue)
{
    if (onIssue)
        onIssue(std::move(issue));
}

LiveTrackRecord &LiveNotes::recordOf(const QString &who)
{
    // Any name other than mine goes to the participants' record.
    return who == mine ? record_->mine : record_->theirs;
}
