/*
 * Builds a MeetingController for tests whose parts answer at once: no calls use the microphone, a
 * quiet microphone that never falls back, live transcripts that only count themselves, and a
 * processor that marks the meeting done with a fixed title. The LiveCount is shared by the test
 * and every live transcript made, so the test can read made, stopped and signedIn while the
 * controller runs.
 */
#include "meeting_doubles.h"

#include "platform/clock.h"

namespace meeting_doubles {

namespace {

class QuietMic final : public MeetingMicrophone {
public:
    bool fellBack() const override { return false; }
    QString listeningTo() const override { return QStringLiteral("Micro interne"); }
    void keepAlive(double) override { }
    void stop() override { }
};

class CountedLive final : public LiveTranscript {
public:
    explicit CountedLive(std::shared_ptr<LiveCount> count)
        : count_(std::move(count))
    {
        // Counted when built, so made rises once per transcript the controller asks for, even one
        // never started.
        ++count_->made;
    }
    std::shared_ptr<LiveTrack> system() override { return nullptr; }
    void startMic() override { }
    void setWatching(bool) override { }
    void close() override { }
    QCoro::Task<LiveRecord> finish() override { co_return LiveRecord(); }
    void stop() override { ++count_->stopped; }

private:
    std::shared_ptr<LiveCount> count_;
};

QCoro::Task<std::unique_ptr<MeetingMicrophone>> openQuietMic(QString, test_support::Gate *opens)
{
    // Without a gate the microphone opens without suspending; with one, it waits until the test
    // opens the gate.
    if (opens)
        co_await opens->wait();
    co_return std::make_unique<QuietMic>();
}

QCoro::Task<Meeting> report(Meeting meeting)
{
    meeting.status = meeting_status::done;
    meeting.title = QStringLiteral("Point d'équipe");
    co_return meeting;
}

} // namespace

std::unique_ptr<MeetingController> controller(
    platform::Timeline &timeline, std::shared_ptr<LiveCount> live, test_support::Gate *micOpens)
{
    MeetingParts parts;
    parts.timeline = &timeline;
    parts.clock = &platform::Clock::system();
    parts.callsUsingMic = [] { return QList<CallApp>(); };
    parts.callsHoldingMic = [] { return QList<CallApp>(); };
    parts.callPath = [](const QString &) { return QString(); };
    // Reads signedIn at each call, so a test that changes it after building the controller changes
    // the next answer.
    parts.signedIn = [live] { return live->signedIn; };
    parts.microphone = [micOpens](QString path) { return openQuietMic(std::move(path), micOpens); };
    parts.live
        = [live](double) -> std::unique_ptr<LiveTranscript> { return std::make_unique<CountedLive>(live); };
    parts.processor = [](Meeting meeting, double, bool, std::optional<LiveRecord>,
                          MeetingProcessor::Progress) { return report(std::move(meeting)); };
    return std::make_unique<MeetingController>(std::move(parts));
}

} // namespace meeting_doubles
