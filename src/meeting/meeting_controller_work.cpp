// The end of a recording and the end-of-meeting work: stopping, deleting, retrying, and the
// outcome of each run.
#include "meeting/meeting_controller.h"

#include "meeting/meeting_store.h"
#include "store/file_writer.h"
#include "store/save_trouble.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {

// Stops a deleted meeting's capture and removes what it wrote meanwhile.
QCoro::Task<> discard(std::shared_ptr<ParticipantsAudio> capture, QUuid id)
{
    QCoro::Task<> stopping = capture->stop();
    co_await std::move(stopping);
    QFile::remove(MeetingStore::soundRecording(id));
}

} // namespace

void MeetingController::stop()
{
    if (!recording() || !current_)
        return;
    if (!MeetingStore::shared().find(current_->id)) {
        // Deleted behind the controller's back: nothing of it comes back.
        abandonRecording();
        return;
    }
    const double t = now();
    // Calls still under way count as refused: ending notes does not bring the offer back. A
    // call whose user is muted right now is under way too.
    memory_.notesEnded(callsHoldingMic(), t);
    ++clockRun_;

    std::unique_ptr<LiveTranscript> live = std::move(live_);
    if (live)
        live->close();
    stopLive();
    liveWatching_ = false;
    if (mic_) {
        mic_->stop();
        mic_.reset();
    }

    Meeting meeting = *current_;
    meeting.seconds = t - startedAt_;
    meeting.status = meeting_status::processing;
    std::shared_ptr<ParticipantsAudio> capture = std::move(system_);
    system_.reset();
    // Kept with the record at once, so that a run killed before the end can be retried with
    // the participants where they were.
    if (capture) {
        if (const std::optional<double> first = capture->firstBufferAt())
            meeting.systemOffset = std::max(0.0, *first - startedAt_);
    }
    MeetingStore::shared().upsert(meeting);
    current_ = meeting;
    callBundle_.reset();
    silentSince_.reset();
    steps_.insert(meeting.id, QString());
    phase_ = MeetingPhase::processing();
    Q_EMIT changed();
    QCoro::connect(work(std::move(meeting), std::move(capture), std::move(live), startedAt_), this, [] {});
}

QCoro::Task<> MeetingController::work(Meeting meeting, std::shared_ptr<ParticipantsAudio> capture,
    std::unique_ptr<LiveTranscript> live, double startedAt)
{
    QPointer<MeetingController> self(this);
    if (capture) {
        QCoro::Task<> stopping = capture->stop();
        co_await std::move(stopping);
    }
    std::optional<LiveRecord> record;
    if (live) {
        QCoro::Task<LiveRecord> finishing = live->finish();
        record = co_await std::move(finishing);
    }
    if (!self)
        co_return;
    const std::optional<double> first = capture ? capture->firstBufferAt() : std::nullopt;
    const double offset = first ? std::max(0.0, *first - startedAt) : 0.0;
    meeting.systemOffset = offset;
    const QUuid id = meeting.id;
    QCoro::Task<Meeting> processing
        = parts_.processor(std::move(meeting), offset, first.has_value(), std::move(record), progressFor(id));
    Meeting result = co_await std::move(processing);
    if (!self)
        co_return;
    result.systemOffset = offset;
    finished(std::move(result));
}

void MeetingController::retry(const QString &meetingId)
{
    if (const std::optional<QUuid> id = Meeting::parseId(meetingId))
        retryMeeting(*id);
}

void MeetingController::retryMeeting(const QUuid &id)
{
    if (steps_.contains(id))
        return;
    // The meeting being recorded has nothing to run yet.
    if (current_ && current_->id == id && recording())
        return;
    MeetingStore &store = MeetingStore::shared();
    std::optional<Meeting> stored = store.find(id);
    if (!stored)
        return;
    Meeting meeting = std::move(*stored);
    meeting.status = meeting_status::processing;
    if (!store.update(meeting))
        return;
    steps_.insert(id, QString());
    Q_EMIT changed();
    QCoro::connect(rework(std::move(meeting)), this, [] {});
}

QCoro::Task<> MeetingController::rework(Meeting meeting)
{
    QPointer<MeetingController> self(this);
    const bool hasSystem = QFile::exists(MeetingStore::soundRecording(meeting.id));
    // The participants stay where the first run placed them.
    const double offset = meeting.systemOffset;
    const QUuid id = meeting.id;
    QCoro::Task<Meeting> processing
        = parts_.processor(std::move(meeting), offset, hasSystem, std::nullopt, progressFor(id));
    Meeting result = co_await std::move(processing);
    if (!self)
        co_return;
    result.systemOffset = offset;
    finished(std::move(result));
}

MeetingProcessor::Progress MeetingController::progressFor(const QUuid &id)
{
    QPointer<MeetingController> self(this);
    return [self, id](std::optional<QString> text) {
        if (!self)
            return;
        // Shown on a later turn of the main thread, whichever thread tells it.
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, text] {
                if (self)
                    self->setStep(text, id);
            },
            Qt::QueuedConnection);
    };
}

void MeetingController::setStep(const std::optional<QString> &text, const QUuid &id)
{
    const auto entry = steps_.find(id);
    // The run has ended.
    if (entry == steps_.end())
        return;
    *entry = text.value_or(QString());
    if (current_ && current_->id == id)
        processingStep_ = text;
    Q_EMIT changed();
}

void MeetingController::finished(Meeting meeting)
{
    const QUuid id = meeting.id;
    steps_.remove(id);
    MeetingStore &store = MeetingStore::shared();
    // A meeting deleted meanwhile is not stored again.
    const bool stored = store.update(meeting);
    if (!current_ || current_->id != id) {
        // A retry, or a run whose panel state a newer recording replaced.
        Q_EMIT changed();
        return;
    }
    if (!stored) {
        settle(id, MeetingPhase::idle());
        return;
    }
    if (meeting.status != meeting_status::done) {
        settle(id, MeetingPhase::failed(meeting.note.value_or(QStringLiteral("Compte rendu impossible"))));
        return;
    }
    // The report is announced once the meetings file kept it.
    if (store.isPreview()) {
        settle(id, MeetingPhase::done(id));
        return;
    }
    if (store.unreadable()) {
        settle(id, MeetingPhase::failed(notKeptMessage()));
        return;
    }
    Q_EMIT changed();
    QPointer<MeetingController> self(this);
    // Queued on the writer after the replacement asked above; the store hears that write's
    // outcome first, since both reports come back to this thread in the order they were sent.
    store::FileWriter::shared().run(store.file(), [self, id] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id] {
                if (!self)
                    return;
                if (!MeetingStore::shared().saveFailing()) {
                    self->settle(id, MeetingPhase::done(id));
                    return;
                }
                self->settle(id, MeetingPhase::failed(keptInMemoryMessage()));
                self->announceOnceWritten(id);
            },
            Qt::QueuedConnection);
    });
}

void MeetingController::announceOnceWritten(const QUuid &id)
{
    // The store writes the file again until it holds the report: once it does, a card still
    // saying it waits in memory would say what is no longer true, and the report is announced.
    disconnect(keptWatch_);
    keptWatch_ = connect(&store::SaveTrouble::shared(), &store::SaveTrouble::writtenAgain, this,
        [this, id](const QString &path) {
            if (path != MeetingStore::shared().file())
                return;
            disconnect(keptWatch_);
            if (phase_ == MeetingPhase::failed(keptInMemoryMessage()))
                setPhase(MeetingPhase::done(id));
        });
}

void MeetingController::settle(const QUuid &id, MeetingPhase phase)
{
    if (!current_ || current_->id != id)
        return;
    processingStep_.reset();
    current_.reset();
    phase_ = std::move(phase);
    Q_EMIT changed();
}

QString MeetingController::notKeptMessage()
{
    return QStringLiteral("Compte rendu non enregistré : le fichier des réunions ne peut pas être écrit.");
}

QString MeetingController::keptInMemoryMessage()
{
    return QStringLiteral("Compte rendu gardé en mémoire : le fichier des réunions ne peut pas être écrit "
                          "pour l'instant, Parlio réessaie.");
}

void MeetingController::deleteMeeting(const QString &meetingId)
{
    if (const std::optional<QUuid> id = Meeting::parseId(meetingId))
        removeMeeting(*id);
}

void MeetingController::removeMeeting(const QUuid &id)
{
    if (recording() && current_ && current_->id == id)
        abandonRecording();
    MeetingStore::shared().remove(id);
}

// Ends the current recording without keeping anything of it: recorders stopped before their
// files go, no end-of-meeting work, back to idle.
void MeetingController::abandonRecording()
{
    const QUuid id = current_->id;
    ++clockRun_;
    dropLive();
    liveWatching_ = false;
    if (mic_) {
        mic_->stop();
        mic_.reset();
    }
    QFile::remove(MeetingStore::micRecording(id));
    if (std::shared_ptr<ParticipantsAudio> capture = std::move(system_))
        QCoro::connect(discard(std::move(capture), id), this, [] {});
    system_.reset();
    current_.reset();
    callBundle_.reset();
    silentSince_.reset();
    elapsed_ = 0;
    phase_ = MeetingPhase::idle();
    Q_EMIT changed();
}
