/*
 * Builds a meeting controller on still parts for the page tests and keeps what it does visible.
 * The signed-in answer comes from the rig's account flag, and each microphone opening and stop is
 * counted. Each processing run records the meeting and its progress callback, waits on processGate
 * when one is set, then returns outcome's result, which marks the meeting done unless a test
 * replaces it. record() signs in, starts a meeting with no application and returns its id, or a
 * null QUuid if none is current.
 */
#include "meetings_test_support.h"

#include "meeting/meeting_parts.h"

namespace meetings_test {

namespace {

// A microphone that records nothing and counts its stops in the rig.
class CountedMic final : public MeetingMicrophone {
public:
    explicit CountedMic(int *stops)
        : stops_(stops)
    {
    }
    bool fellBack() const override { return false; }
    QString listeningTo() const override { return QStringLiteral("Micro interne"); }
    void keepAlive(double) override { }
    // stop only counts; the microphone itself records nothing.
    void stop() override { ++*stops_; }

private:
    int *stops_;
};

QCoro::Task<std::unique_ptr<MeetingMicrophone>> openCountedMic(ControllerRig *rig)
{
    ++rig->micOpenings;
    co_return std::make_unique<CountedMic>(&rig->micStops);
}

QCoro::Task<Meeting> heldProcessing(ControllerRig *rig, Meeting meeting, MeetingProcessor::Progress progress)
{
    rig->processed.append(meeting);
    rig->progress = std::move(progress);
    // With a gate set, the run stays pending, so a test can call progress and see the processing
    // state before opening the gate.
    if (rig->processGate)
        co_await rig->processGate->wait();
    co_return rig->outcome(std::move(meeting));
}

} // namespace

ControllerRig::ControllerRig()
    : clock_(tuesdayAfternoon())
{
    outcome = [](Meeting meeting) {
        meeting.status = meeting_status::done;
        return meeting;
    };
    MeetingParts parts = MeetingParts::still(clock_);
    parts.signedIn = [this] { return account; };
    parts.microphone = [this](QString) { return openCountedMic(this); };
    parts.processor = [this](Meeting meeting, double, bool, std::optional<LiveRecord>,
                          MeetingProcessor::Progress report) {
        return heldProcessing(this, std::move(meeting), std::move(report));
    };
    controller_ = std::make_unique<MeetingController>(std::move(parts));
    // A start without an account calls this hook instead, so tests read accountAsked.
    controller_->setRequireAccount([this] { ++accountAsked; });
}

ControllerRig::~ControllerRig() = default;

QUuid ControllerRig::record()
{
    account = true;
    controller_->start(QString(), QString());
    return controller_->current() ? controller_->current()->id : QUuid();
}

} // namespace meetings_test
