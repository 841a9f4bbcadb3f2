#include "meeting/meeting_controller.h"

#include "meeting/meeting_store.h"
#include "platform/clock.h"
#include "platform/shared_slot.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QFile>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>

namespace {

platform::SharedSlot<MeetingController> meetingControllerSlot;

constexpr std::chrono::milliseconds pollEvery{2000};
constexpr std::chrono::milliseconds clockEvery{1000};
// A watched call application quiet for longer than this ends the notes.
constexpr double quietEnds = 12.0;
// No recording goes on past two hours.
constexpr double longestRecording = 7200.0;

QSet<QString> idsOf(const QList<CallApp> &apps)
{
    QSet<QString> ids;
    for (const CallApp &app : apps)
        ids.insert(app.id);
    return ids;
}

} // namespace

MeetingController::MeetingController(MeetingParts parts, QObject *parent)
    : QObject(parent)
    , parts_(std::move(parts))
{
    if (!parts_.timeline)
        parts_.timeline = &platform::Timeline::shared();
    if (!parts_.clock)
        parts_.clock = &platform::Clock::system();
    if (!parts_.participants)
        parts_.participants = MeetingParts::noParticipants();
    if (!parts_.live)
        parts_.live = MeetingParts::noLiveText();
    if (!parts_.processor)
        parts_.processor = MeetingParts::noProcessor();
}

// A recording still under way stays "recording" in the file; the meetings store marks it
// failed when it next loads, and the microphone's file is completed as its owner goes.
MeetingController::~MeetingController() = default;

MeetingController &MeetingController::shared()
{
    return meetingControllerSlot.get(
        [] { return std::make_unique<MeetingController>(MeetingParts::desktop(platform::Clock::system())); });
}

void MeetingController::install(std::unique_ptr<MeetingController> controller)
{
    meetingControllerSlot.install(std::move(controller));
}

bool MeetingController::installed()
{
    return meetingControllerSlot.has();
}

bool MeetingController::autoDetect()
{
    return Prefs::standard().boolean(QStringLiteral("meetingDetect")).value_or(true);
}

bool MeetingController::cardTrialFrom(const QByteArray &value)
{
    const QByteArray trimmed = value.trimmed().toLower();
    return trimmed == "1" || trimmed == "true";
}

bool MeetingController::cardTrial()
{
    static const bool trial = cardTrialFrom(qgetenv("PARLIO_ESSAI_CARTE"));
    return trial;
}

void MeetingController::setOpenMeeting(std::function<void(const QUuid &)> open)
{
    openMeeting_ = std::move(open);
}

void MeetingController::setRequireAccount(std::function<void()> require)
{
    requireAccount_ = std::move(require);
}

void MeetingController::setParticipants(MeetingParts::Participants participants)
{
    parts_.participants = participants ? std::move(participants) : MeetingParts::noParticipants();
}

void MeetingController::setLiveTranscript(LiveTranscript::Factory live)
{
    parts_.live = live ? std::move(live) : MeetingParts::noLiveText();
}

void MeetingController::setProcessor(MeetingParts::Processor processor)
{
    parts_.processor = processor ? std::move(processor) : MeetingParts::noProcessor();
}

double MeetingController::now() const
{
    return double(parts_.timeline->nowMs()) / 1000.0;
}

void MeetingController::setPhase(MeetingPhase phase)
{
    if (phase_ == phase)
        return;
    phase_ = std::move(phase);
    Q_EMIT changed();
}

// --- detection ---

void MeetingController::startWatching()
{
    if (pollRun_ > 0)
        return;
    pollRun_ = 1;
    schedulePoll();
}

void MeetingController::schedulePoll()
{
    const int run = pollRun_;
    parts_.timeline->after(pollEvery, this, [this, run] {
        if (run != pollRun_)
            return;
        tick();
        schedulePoll();
    });
}

void MeetingController::tick()
{
    const double t = now();
    const QList<CallApp> active = parts_.callsUsingMic();
    const QSet<QString> ids = idsOf(active);
    // Remembered whatever the phase, so that counts and refusals follow the calls, muted
    // stretches included.
    if (!memory_.refused.isEmpty())
        memory_.stillHeld(callsHoldingMic(), t);
    memory_.observe(ids, t);
    // A start that opens its microphone decides the phase once it has.
    if (opening_)
        return;
    switch (phase_.kind) {
    case MeetingPhase::Kind::prompt:
        // The call ended before the user answered: nothing counts as refused.
        if (callBundle_ && !ids.contains(*callBundle_)) {
            callBundle_.reset();
            setPhase(MeetingPhase::idle());
        }
        break;
    case MeetingPhase::Kind::idle:
        if (!autoDetect())
            break;
        for (const CallApp &app : active) {
            if (memory_.shouldPropose(app.id, t)) {
                callBundle_ = app.id;
                setPhase(MeetingPhase::prompt(app.name, parts_.callPath(app.id)));
                break;
            }
        }
        break;
    case MeetingPhase::Kind::recording:
        tickRecording(t);
        break;
    default:
        break;
    }
}

void MeetingController::tickRecording(double t)
{
    if (callBundle_) {
        // A call whose user muted themselves may pause its capture: it still holds the
        // microphone and the call goes on.
        if (callsHoldingMic().contains(*callBundle_)) {
            silentSince_.reset();
        } else if (!silentSince_) {
            silentSince_ = t;
        } else if (CallMemory::secondsBetween(t, *silentSince_) > quietEnds) {
            stop();
            return;
        }
    }
    if (CallMemory::secondsBetween(t, startedAt_) > longestRecording)
        stop();
}

QSet<QString> MeetingController::callsHoldingMic() const
{
    return idsOf(parts_.callsHoldingMic ? parts_.callsHoldingMic() : parts_.callsUsingMic());
}

void MeetingController::dismiss()
{
    if (phase_.kind != MeetingPhase::Kind::prompt || opening_)
        return;
    if (callBundle_)
        memory_.refuse(*callBundle_, now());
    // The refusal is remembered; the offer itself is over, so a later manual start watches
    // no application.
    callBundle_.reset();
    setPhase(MeetingPhase::idle());
}

void MeetingController::endOffer()
{
    callBundle_.reset();
}

// --- starting ---

void MeetingController::start(const QString &appName, const QString &appPath)
{
    if (recording() || opening_)
        return;
    if (cardTrial()) {
        endOffer();
        setPhase(MeetingPhase::idle());
        return;
    }
    if (!parts_.signedIn || !parts_.signedIn()) {
        endOffer();
        setPhase(MeetingPhase::idle());
        if (requireAccount_)
            requireAccount_();
        return;
    }
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.setStarted(parts_.clock->now());
    meeting.seconds = 0;
    meeting.appName = appName;
    meeting.appPath = appPath;
    meeting.status = meeting_status::recording;
    // Only the offer on screen is accepted: its application names the meeting and is
    // watched for the end of the call. Any other start watches nothing.
    const bool accepting = phase_.kind == MeetingPhase::Kind::prompt && callBundle_.has_value();
    if (accepting && appName.isEmpty()) {
        meeting.appName = phase_.appName;
        meeting.appPath = phase_.appPath;
    }
    if (!accepting)
        endOffer();
    opening_ = true;
    Q_EMIT soundNeeded();
    QCoro::connect(open(std::move(meeting)), this, [] {});
}

QCoro::Task<> MeetingController::open(Meeting meeting)
{
    QPointer<MeetingController> self(this);
    const QString path = MeetingStore::micRecording(meeting.id);
    if (path.isEmpty()) {
        // The recordings' folder is refused: say why rather than blame the microphone.
        opening_ = false;
        endOffer();
        setPhase(MeetingPhase::failed(MeetingStore::recordingsRefusal()));
        co_return;
    }
    QCoro::Task<std::unique_ptr<MeetingMicrophone>> opening = parts_.microphone(path);
    std::unique_ptr<MeetingMicrophone> mic = co_await std::move(opening);
    if (!self) {
        if (mic)
            mic->stop();
        co_return;
    }
    opening_ = false;
    if (!mic) {
        // Nothing is kept of a meeting that could not record.
        QFile::remove(path);
        endOffer();
        setPhase(MeetingPhase::failed(QStringLiteral("Micro indisponible")));
        co_return;
    }
    begin(std::move(meeting), std::move(mic));
}

void MeetingController::begin(Meeting meeting, std::unique_ptr<MeetingMicrophone> mic)
{
    mic_ = std::move(mic);
    if (mic_->fellBack()) {
        meeting.note = Prefs::d().text(QStringLiteral("micName")).value_or(QString())
            + QStringLiteral(" ne répond pas : tes paroles sont prises sur ") + mic_->listeningTo()
            + QStringLiteral(".");
    }
    startedAt_ = now();
    elapsed_ = 0;
    silentSince_.reset();
    current_ = meeting;
    MeetingStore::shared().upsert(meeting);

    liveLines_.clear();
    liveIssue_.reset();
    liveOn_ = false;
    if (Prefs::meetingLiveText())
        startLive();
    phase_ = MeetingPhase::recording();
    Q_EMIT changed();

    const int run = ++clockRun_;
    scheduleClock(run);

    system_ = parts_.participants();
    if (system_) {
        attachLiveTrack();
        QCoro::connect(startParticipants(system_, meeting.id), this, [] {});
    }
}

QCoro::Task<> MeetingController::startParticipants(std::shared_ptr<ParticipantsAudio> capture, QUuid id)
{
    QPointer<MeetingController> self(this);
    QCoro::Task<bool> starting = capture->start(MeetingStore::soundRecording(id));
    const bool started = co_await std::move(starting);
    if (!self)
        co_return;
    // A meeting deleted while its capture started keeps no file of it.
    const bool gone = !MeetingStore::shared().find(id) && !(current_ && current_->id == id);
    if (gone)
        QFile::remove(MeetingStore::soundRecording(id));
    if (started)
        co_return;
    // A start that fails late must not touch a later meeting, nor a meeting already handed
    // to its end-of-meeting work.
    if (system_ != capture || !current_ || current_->id != id)
        co_return;
    system_.reset();
    current_->note = participantsNote();
    Q_EMIT changed();
}

QString MeetingController::participantsNote()
{
    // The desktop has no permission to give: the capture fails only without a sound server
    // or an output to listen to.
    return QStringLiteral("Son des autres participants non capté : aucune sortie son à écouter.");
}

void MeetingController::scheduleClock(int run)
{
    parts_.timeline->after(clockEvery, this, [this, run] {
        if (run != clockRun_)
            return;
        const double t = now();
        elapsed_ = t - startedAt_;
        if (mic_)
            mic_->keepAlive(t);
        keepParticipantsOffset();
        Q_EMIT changed();
        scheduleClock(run);
    });
}

// A recording cut short (the program killed, the machine off) is retried from its record:
// the participants' offset is kept there as soon as it is known, and again whenever it
// moves while their first second settles, so that the retry places their lines as the
// recording heard them.
void MeetingController::keepParticipantsOffset()
{
    if (!system_ || !current_)
        return;
    const std::optional<double> first = system_->firstBufferAt();
    if (!first)
        return;
    const double offset = std::max(0.0, *first - startedAt_);
    if (offset == current_->systemOffset)
        return;
    current_->systemOffset = offset;
    MeetingStore::shared().update(*current_);
}

// --- live text ---

void MeetingController::startLive()
{
    // Only a recording under way has a microphone.
    if (live_ || !mic_)
        return;
    std::unique_ptr<LiveTranscript> live = parts_.live(startedAt_);
    if (!live)
        return;
    // A transcript set aside or stopped may still report; only the running one is shown.
    QPointer<MeetingController> self(this);
    LiveTranscript *running = live.get();
    live->onLines = [self, running](QList<MeetingLine> lines) {
        if (!self || self->live_.get() != running)
            return;
        self->liveLines_ = std::move(lines);
        Q_EMIT self->changed();
    };
    live->onIssue = [self, running](std::optional<QString> issue) {
        if (!self || self->live_.get() != running)
            return;
        self->liveIssue_ = std::move(issue);
        Q_EMIT self->changed();
    };
    live_ = std::move(live);
    liveOn_ = true;
    liveIssue_.reset();
    live_->startMic();
    live_->setWatching(liveWatching_);
    attachLiveTrack();
    Q_EMIT changed();
}

void MeetingController::stopLive()
{
    dropLive();
    Q_EMIT changed();
}

void MeetingController::dropLive()
{
    if (system_)
        system_->setLiveTrack(nullptr);
    if (live_) {
        live_->stop();
        live_.reset();
    }
    liveOn_ = false;
    liveLines_.clear();
    liveIssue_.reset();
}

void MeetingController::attachLiveTrack()
{
    if (system_)
        system_->setLiveTrack(live_ ? live_->system() : nullptr);
}

void MeetingController::setLiveWatching(bool watching)
{
    if (liveWatching_ == watching)
        return;
    liveWatching_ = watching;
    if (live_)
        live_->setWatching(watching);
    Q_EMIT changed();
}
