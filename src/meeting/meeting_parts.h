#pragma once

#include "meeting/call_apps.h"
#include "meeting/live_record.h"
#include "meeting/live_transcript.h"
#include "meeting/meeting.h"
#include "meeting/meeting_microphone.h"
#include "meeting/meeting_processor.h"
#include "meeting/participants_audio.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class Timeline;
} // namespace platform

// Everything the meeting controller drives or asks, handed in whole so that tests run it
// over doubles and a timeline they move.
struct MeetingParts {
    // The other participants' recording, one per meeting.
    using Participants = std::function<std::shared_ptr<ParticipantsAudio>()>;
    // The end-of-meeting work: transcription of both sides, summary; never fails (a failure
    // comes back as a meeting with status "failed" and its note).
    using Processor = std::function<QCoro::Task<Meeting>(Meeting meeting, double systemOffset, bool hasSystem,
        std::optional<LiveRecord> live, MeetingProcessor::Progress progress)>;

    // Delays and monotonic time (the poll, the clock, durations); the wall clock dates a
    // meeting and nothing else.
    platform::Timeline *timeline = nullptr;
    const platform::Clock *clock = nullptr;

    // The known call applications recording a microphone now, and the same counting those
    // that paused their capture (a call whose user muted themselves goes on).
    std::function<QList<CallApp>()> callsUsingMic;
    std::function<QList<CallApp>()> callsHoldingMic;
    // Where a running call application lives, for its icon.
    std::function<QString(const QString &id)> callPath;
    // Whether an account is signed in.
    std::function<bool()> signedIn;

    MeetingMicrophone::Opener microphone;
    Participants participants;
    LiveTranscript::Factory live;
    Processor processor;

    // The desktop's: the sound server's call detection, the account, the meeting
    // microphone, the capture of what the computer plays, the live transcript with its live
    // microphone and the end-of-meeting work, on the shared timeline.
    static MeetingParts desktop(const platform::Clock &clock);
    // A controller that shows only the states written into it (the screens, the card
    // renderer, the pages' tests): it sees no call, knows no account (a start asks for one
    // and records nothing) and opens no microphone; nothing polls it unless startWatching()
    // is called, and then it finds nothing.
    static MeetingParts still(const platform::Clock &clock);

    // What stands for a part a controller was given none of; never passes for success: a
    // capture that cannot start, no live text, and end-of-meeting work that fails with a note
    // saying it is missing.
    static Participants noParticipants();
    static LiveTranscript::Factory noLiveText();
    static Processor noProcessor();
};
