#pragma once

#include "meeting/live_track.h"
#include "meeting/meeting_controller.h"
#include "meeting/meeting_store.h"

#include "fakes/fake_clock.h"
#include "fakes/manual_timeline.h"
#include "support/coroutine_gate.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace meeting_rig {

using test_support::Gate;

// What happened to one microphone the controller opened.
struct MicLog {
    QString path;
    bool stopped = false;
    QList<double> beats;
};

class FakeMic final : public MeetingMicrophone {
public:
    FakeMic(std::shared_ptr<MicLog> log, bool fellBack, QString listeningTo)
        : log_(std::move(log))
        , fellBack_(fellBack)
        , listeningTo_(std::move(listeningTo))
    {
    }
    bool fellBack() const override { return fellBack_; }
    QString listeningTo() const override { return listeningTo_; }
    void keepAlive(double now) override { log_->beats.append(now); }
    void stop() override { log_->stopped = true; }

private:
    std::shared_ptr<MicLog> log_;
    bool fellBack_;
    QString listeningTo_;
};

// The other participants' recording: writes its file at the start, as the real one does.
class FakeParticipants final : public ParticipantsAudio {
public:
    QCoro::Task<bool> start(QString path) override;
    QCoro::Task<> stop() override
    {
        ++stops;
        co_return;
    }
    std::optional<double> firstBufferAt() const override { return firstBuffer; }
    void setLiveTrack(std::shared_ptr<LiveTrack> track) override { liveTrack = std::move(track); }

    bool starts = true;
    Gate *gate = nullptr; // holds the start's answer
    std::optional<double> firstBuffer;
    std::shared_ptr<LiveTrack> liveTrack;
    QString path;
    int stops = 0;
};

struct LiveLog;

class FakeLive final : public LiveTranscript {
public:
    explicit FakeLive(std::shared_ptr<LiveLog> log);
    ~FakeLive() override;
    std::shared_ptr<LiveTrack> system() override;
    void startMic() override;
    void setWatching(bool watching) override;
    void close() override;
    QCoro::Task<LiveRecord> finish() override;
    void stop() override;

private:
    std::shared_ptr<LiveLog> log_;
};

// One live transcript the controller made: its anchor, what was called on it, and a way
// to make it report while it exists.
struct LiveLog {
    double start = 0;
    QStringList calls;
    std::shared_ptr<LiveTrack> track;
    FakeLive *live = nullptr;
    LiveRecord record;
};

// One run of the end-of-meeting work.
struct ProcessCall {
    Meeting meeting;
    double offset = 0;
    bool hasSystem = false;
    std::optional<LiveRecord> live;
    MeetingProcessor::Progress progress;
};

// The controller over doubles: every part answers as the fields say.
class Rig {
public:
    Rig();
    ~Rig();

    MeetingController &controller() { return *controller_; }
    // Moves the timeline (and the wall clock with it) by `seconds`.
    void advance(double seconds);
    // The polls at 2 s, 4 s, …: `polls` of them.
    void polls(int polls) { advance(2.0 * polls); }
    // Runs what the controller queued on the event loop.
    static void settle();

    MeetingStore &store() { return MeetingStore::shared(); }
    std::optional<Meeting> stored(const QUuid &id) { return store().find(id); }
    // The meeting being recorded or processed.
    QUuid currentId() const { return controller_->current() ? controller_->current()->id : QUuid(); }

    fakes::ManualTimeline timeline;
    fakes::ManualClock clock;
    QTemporaryDir scratch;

    QList<CallApp> using_;
    std::optional<QList<CallApp>> holding; // none: the same as using_
    bool signedIn = true;
    int accountAsked = 0;
    QList<QUuid> opened;

    bool micOpens = true;
    bool micFellBack = false;
    QString micListening = QStringLiteral("Micro interne");
    Gate *micGate = nullptr;
    int micOpenings = 0;
    QList<std::shared_ptr<MicLog>> mics;

    bool captureStarts = true;
    Gate *captureGate = nullptr;
    std::optional<double> firstBuffer; // on the timeline, seconds
    QList<std::shared_ptr<FakeParticipants>> captures;

    QList<std::shared_ptr<LiveLog>> lives;

    // The outcome of the work; by default a titled report.
    std::function<Meeting(Meeting)> outcome;
    Gate *processGate = nullptr;
    QList<ProcessCall> processed;

private:
    std::unique_ptr<MeetingController> owned_;
    MeetingController *controller_ = nullptr;
};

CallApp zoom();
CallApp discord();

} // namespace meeting_rig
