#pragma once

#include <QtGlobal>

#include <chrono>
#include <vector>

namespace platform {

// The keys Parlio itself injects (paste, copy, Return) must not be taken for the user's own
// presses by the global key listener. Every XTest client shares one source device, so an
// injected event is recognised by its exact X keycode and direction within a short window
// after we sent it, and each noted event is recognised once.
class InjectedKeys {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds window{200};

    // The registry the key sender and the key listener share.
    static InjectedKeys &shared();

    // Notes an event we are about to inject.
    void note(quint32 keycode, bool press, Clock::time_point at = Clock::now());
    // True when the event matches one we noted less than `window` ago; that note is used up.
    bool consume(quint32 keycode, bool press, Clock::time_point at = Clock::now());

private:
    struct Noted {
        quint32 keycode;
        bool press;
        Clock::time_point at;
    };
    void forgetOlderThan(Clock::time_point limit);
    std::vector<Noted> noted_;
};

} // namespace platform
