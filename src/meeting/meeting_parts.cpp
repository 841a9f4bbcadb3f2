/*
 * Assembles the collaborators a meeting controller is built from. desktop wires the given clock,
 * the shared timeline, call-app detection, the account, the device microphone opener, system-audio
 * capture, live notes and the meeting processor. still sets no timeline, participants, live or
 * processor, reports no calls, is never signed in and opens no microphone. The remaining helpers
 * give participants that never record, no live transcript, or a processor that marks the meeting
 * failed.
 */
#include "meeting/meeting_parts.h"

#include "account/account.h"
#include "meeting/live_mic.h"
#include "meeting/live_notes.h"
#include "meeting/system_audio_capture.h"
#include "platform/timeline.h"

namespace {

// A participants' recording that never starts: the meeting goes on with the microphone alone
// and carries the note that says so.
class NoParticipantsAudio final : public ParticipantsAudio {
public:
    // Answering false means capture never begins; firstBufferAt then stays empty, so the
    // controller uses an offset of 0 and tells processing there is no system audio.
    QCoro::Task<bool> start(QString) override { co_return false; }
    QCoro::Task<> stop() override { co_return; }
    std::optional<double> firstBufferAt() const override { return std::nullopt; }
    void setLiveTrack(std::shared_ptr<LiveTrack>) override { }
};

} // namespace

MeetingParts MeetingParts::desktop(const platform::Clock &clock)
{
    MeetingParts parts;
    parts.timeline = &platform::Timeline::shared();
    // Only the address is kept: the clock must outlive these parts.
    parts.clock = &clock;
    parts.callsUsingMic = [] { return CallApps::usingMic(); };
    parts.callsHoldingMic = [] { return CallApps::holdingMic(); };
    parts.callPath = [](const QString &id) { return CallApps::path(id); };
    parts.signedIn = [] { return Account::shared().signedIn(); };
    parts.microphone = MeetingMicrophone::device();
    parts.participants = [] { return std::make_shared<SystemAudioCapture>(); };
    parts.live = LiveNotes::factory(LiveMic::factory());
    // Passes every argument through to MeetingProcessor::process unchanged.
    parts.processor = [](Meeting meeting, double systemOffset, bool hasSystem, std::optional<LiveRecord> live,
                          MeetingProcessor::Progress progress) {
        return MeetingProcessor::process(
            std::move(meeting), systemOffset, hasSystem, std::move(live), std::move(progress));
    };
    return parts;
}

MeetingParts MeetingParts::still(const platform::Clock &clock)
{
    MeetingParts parts;
    parts.clock = &clock;
    parts.callsUsingMic = [] { return QList<CallApp>(); };
    parts.callsHoldingMic = [] { return QList<CallApp>(); };
    parts.callPath = [](const QString &) { return QString(); };
    parts.signedIn = [] { return false; };
    parts.microphone = [](QString) -> QCoro::Task<std::unique_ptr<MeetingMicrophone>> {
        // Completes at once with no microphone, the same answer the device opener gives when none
        // opens.
        co_return std::unique_ptr<MeetingMicrophone>();
    };
    return parts;
}

MeetingParts::Participants MeetingParts::noParticipants()
{
    return [] { return std::make_shared<NoParticipantsAudio>(); };
}

LiveTranscript::Factory MeetingParts::noLiveText()
{
    // The start time is ignored and no transcript is made.
    return [](double) { return std::unique_ptr<LiveTranscript>(); };
}

MeetingParts::Processor MeetingParts::noProcessor()
{
    return [](Meeting meeting, double, bool, std::optional<LiveRecord>,
               MeetingProcessor::Progress) -> QCoro::Task<Meeting> {
        // The controller's finished then shows the failed phase with this note.
        meeting.status = meeting_status::failed;
        meeting.note
            = QStringLiteral("Compte rendu impossible : le traitement des réunions manque à ce programme.");
        co_return meeting;
    };
}
