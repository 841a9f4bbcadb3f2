#pragma once

#include <functional>
#include <memory>

class LiveTrack;

// The microphone that feeds the user's side of the live transcript while a meeting records.
// It keeps the track fed until stop(), reopening the current input when it goes quiet or
// fails, and tells through `onState` whether it hears anything (false for good once it gave
// up). Everything is called on the main thread.
class LiveMicrophone {
public:
    virtual ~LiveMicrophone() = default;
    virtual void start() = 0;
    // Final: no audio reaches the track afterwards, and no state is reported.
    virtual void stop() = 0;

    using Factory = std::function<std::unique_ptr<LiveMicrophone>(
        std::shared_ptr<LiveTrack> track, std::function<void(bool hearing)> onState)>;
};
