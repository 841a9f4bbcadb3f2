/*
 * Connects a MeetingController to test doubles that answer from the Rig's public fields and log
 * their effects in lists the tests read back. The constructor fills a MeetingParts with lambdas
 * that capture this, so a test can change using_, signedIn, micOpens or a gate between steps and
 * the controller sees the new value on its next call. Each microphone, participants capture, live
 * transcript and end-of-meeting run the controller asks for is appended to mics, captures, lives
 * or processed. advance moves the clock and the timeline together, and settle runs the work the
 * controller posted.
 */
#include "controller_rig.h"

#include <QCoreApplication>
#include <QDir>

namespace meeting_rig {

namespace {

void touch(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("m4a");
}

// The opening is counted before any gate, so a test can see the request while micGate still holds
// the answer; the file is touched before the micOpens check, so a failed opening still leaves a
// file.
QCoro::Task<std::unique_ptr<MeetingMicrophone>> openMic(Rig *rig, QString path)
{
    ++rig->micOpenings;
    if (rig->micGate)
        co_await rig->micGate->wait();
    // A recorder that gave up may have made its file already.
    touch(path);
    if (!rig->micOpens)
        co_return std::unique_ptr<MeetingMicrophone>();
    auto log = std::make_shared<MicLog>();
    log->path = path;
    rig->mics.append(log);
    co_return std::make_unique<FakeMic>(log, rig->micFellBack, rig->micListening);
}

// The call is recorded before the gate, so processed already holds it while processGate is closed;
// the result is whatever outcome makes of the meeting.
QCoro::Task<Meeting> process(Rig *rig, Meeting meeting, double offset, bool hasSystem,
    std::optional<LiveRecord> live, MeetingProcessor::Progress progress)
{
    rig->processed.append({meeting, offset, hasSystem, live, progress});
    if (rig->processGate)
        co_await rig->processGate->wait();
    co_return rig->outcome(std::move(meeting));
}

} // namespace

QCoro::Task<bool> FakeParticipants::start(QString to)
{
    path = to;
    if (gate)
        co_await gate->wait();
    // The file exists only when the start succeeds; while the gate is closed, path is already set
    // but the answer has not come.
    if (starts)
        touch(to);
    co_return starts;
}

// Registers this object in the shared log so a test can reach the live transcript; the destructor
// clears it, so the pointer is null once the controller drops the transcript.
FakeLive::FakeLive(std::shared_ptr<LiveLog> log)
    : log_(std::move(log))
{
    log_->live = this;
}

FakeLive::~FakeLive()
{
    log_->live = nullptr;
}

std::shared_ptr<LiveTrack> FakeLive::system()
{
    return log_->track;
}

void FakeLive::startMic()
{
    log_->calls.append(QStringLiteral("startMic"));
}

void FakeLive::setWatching(bool watching)
{
    log_->calls.append(watching ? QStringLiteral("watching") : QStringLiteral("hidden"));
}

void FakeLive::close()
{
    log_->calls.append(QStringLiteral("close"));
}

QCoro::Task<LiveRecord> FakeLive::finish()
{
    log_->calls.append(QStringLiteral("finish"));
    co_return log_->record;
}

void FakeLive::stop()
{
    log_->calls.append(QStringLiteral("stop"));
}

Rig::Rig()
{
    outcome = [](Meeting meeting) {
        meeting.status = meeting_status::done;
        meeting.title = QStringLiteral("Point d'équipe");
        return meeting;
    };
    MeetingParts parts;
    parts.timeline = &timeline;
    parts.clock = &clock;
    parts.callsUsingMic = [this] { return using_; };
    // When holding is unset this returns the same list as callsUsingMic; a test sets holding only
    // to model an application that keeps the microphone while it is not capturing.
    parts.callsHoldingMic = [this] { return holding.value_or(using_); };
    parts.callPath = [](const QString &id) -> QString {
        return QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop");
    };
    parts.signedIn = [this] { return signedIn; };
    parts.microphone = [this](QString path) { return openMic(this, std::move(path)); };
    parts.participants = [this]() -> std::shared_ptr<ParticipantsAudio> {
        auto capture = std::make_shared<FakeParticipants>();
        capture->starts = captureStarts;
        capture->gate = captureGate;
        capture->firstBuffer = firstBuffer;
        captures.append(capture);
        return capture;
    };
    parts.live = [this](double start) -> std::unique_ptr<LiveTranscript> {
        auto log = std::make_shared<LiveLog>();
        log->start = start;
        log->track = std::make_shared<LiveTrack>(
            QStringLiteral("Participants"), QStringLiteral("son"), scratch.path(), start, 0.01f, &timeline);
        lives.append(log);
        return std::make_unique<FakeLive>(log);
    };
    parts.processor = [this](Meeting meeting, double offset, bool hasSystem, std::optional<LiveRecord> live,
                          MeetingProcessor::Progress progress) {
        return process(this, std::move(meeting), offset, hasSystem, std::move(live), std::move(progress));
    };
    owned_ = std::make_unique<MeetingController>(std::move(parts));
    controller_ = owned_.get();
    controller_->setRequireAccount([this] { ++accountAsked; });
    controller_->setOpenMeeting([this](const QUuid &id) { opened.append(id); });
}

Rig::~Rig()
{
    // The controller is destroyed first, while the fields its callbacks read still exist.
    owned_.reset();
    // The meetings store's writes end before the test's folders go.
    MeetingStore::flush();
    settle();
}

void Rig::advance(double seconds)
{
    // Rounds to whole milliseconds so both clocks move by exactly the same amount: 2.0 s moves
    // 2000 ms, and 0.0004 s moves nothing.
    const qint64 ms = qint64(seconds * 1000.0 + 0.5);
    clock.set(clock.now().addMSecs(ms));
    timeline.advance(ms);
}

void Rig::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

CallApp zoom()
{
    return {QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom")};
}

CallApp discord()
{
    return {QStringLiteral("com.hnc.discord"), QStringLiteral("Discord")};
}

} // namespace meeting_rig
