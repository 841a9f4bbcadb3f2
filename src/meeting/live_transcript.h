#pragma once

#include "meeting/live_record.h"
#include "meeting/meeting.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LiveTrack;

// The live transcript of a meeting, as the meeting controller drives it: two tracks ("Toi"
// and "Participants") cut into slices and transcribed while the meeting goes on. Everything
// is called on the main thread, and the callbacks come there.
class LiveTranscript {
public:
    virtual ~LiveTranscript() = default;

    // The lines to show (time order, echo-filtered, capped), at every change.
    std::function<void(QList<MeetingLine>)> onLines;
    // The problem to show, or none once it cleared.
    std::function<void(std::optional<QString>)> onIssue;

    // The other participants' track, for their recording to feed.
    virtual std::shared_ptr<LiveTrack> system() = 0;
    // Starts the live microphone on the user's track.
    virtual void startMic() = 0;
    // Whether somebody looks at the live text; nothing is cut or sent while nobody does.
    virtual void setWatching(bool watching) = 0;
    // Stops taking audio; transcriptions in flight go on.
    virtual void close() = 0;
    // Waits for the transcriptions in flight, stops, and gives what was covered.
    virtual QCoro::Task<LiveRecord> finish() = 0;
    // Stops at once: requests in flight are given up and nothing more is recorded.
    virtual void stop() = 0;

    // A live transcript anchored to a meeting start (seconds on the monotonic host clock).
    using Factory = std::function<std::unique_ptr<LiveTranscript>(double meetingStart)>;
};
