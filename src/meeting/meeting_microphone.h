#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

// The user's side of a meeting as the meeting controller drives it: the microphone recorded
// into the meeting's "-micro" file. Main thread.
class MeetingMicrophone {
public:
    virtual ~MeetingMicrophone() = default;

    // The chosen microphone did not answer and another device records instead.
    virtual bool fellBack() const = 0;
    // The name of the device that records.
    virtual QString listeningTo() const = 0;
    // The meeting clock's beat, in seconds on the monotonic host clock: lets a stalled
    // device be noticed and replaced.
    virtual void keepAlive(double now) = 0;
    // Stops recording and completes the file.
    virtual void stop() = 0;

    // Opens a microphone recording into `path`; none when no microphone can be opened.
    // Opening may take seconds when devices do not answer.
    using Opener = std::function<QCoro::Task<std::unique_ptr<MeetingMicrophone>>(QString path)>;

    // The real one: the meeting microphone of the audio library, at 16 kHz, opened on a
    // pool thread (the main thread keeps turning while devices are slow to answer).
    static Opener device();
};
