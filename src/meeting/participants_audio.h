#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class LiveTrack;

// The recording of the other participants of a call (what the computer plays), as the meeting
// controller drives it. Started once and never restarted; called on the main thread.
class ParticipantsAudio {
public:
    virtual ~ParticipantsAudio() = default;
    // Starts recording into `path` (any old file there is removed first); false when no
    // recording could start, with no file left.
    virtual QCoro::Task<bool> start(QString path) = 0;
    // Ends the recording and finishes the file after the last buffer; never fails; a second
    // call returns at once.
    virtual QCoro::Task<> stop() = 0;
    // When the first buffer arrived, in seconds on the monotonic host clock
    // (platform::Timeline); none while nothing arrived.
    virtual std::optional<double> firstBufferAt() const = 0;
    // The live track fed with every buffer the file gets; none stops the feed at once.
    virtual void setLiveTrack(std::shared_ptr<LiveTrack> track) = 0;
};
