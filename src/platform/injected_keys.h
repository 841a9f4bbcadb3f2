#pragma once

#include <QtGlobal>

#include <chrono>
#include <memory>
#include <vector>

namespace platform {

// The keys Parlio itself injects (paste, copy, Return) must not be taken for the user's own
// presses by the global key listener, nor let go of the user's held dictation key. Every XTest client shares
// one source device, so an injected event is recognised by its exact X keycode and direction within a short
// window after we sent it, and each noted event is recognised once.
//
// The listener reads its events on the main thread, so an event injected in the middle of
// the main thread's work is read only once that work is done: the copy key that reads the
// selection is sent while a dictation starts, and the rest of the start (the pill's first
// showing above all) takes a few hundred milliseconds on a loaded machine, over a second
// under heavy load. A shorter window took the release of the held dictation key that the
// copy injects for the user's own release, and the take ended at once. Every injected event
// reaches a running listener, so the window only keeps notes from lingering when no
// listener runs.
class InjectedKeys {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds window{5000};

    InjectedKeys() = default;
    InjectedKeys(const InjectedKeys &) = delete;
    InjectedKeys &operator=(const InjectedKeys &) = delete;

    // The notes the key sender and the key listener share, made on first use; a test may
    // install its own. Dropped after each test, so a test's injected keys are not taken for
    // the next test's presses.
    static InjectedKeys &shared();
    static void install(std::unique_ptr<InjectedKeys> keys);

    // Notes an event we are about to inject.
    void note(quint32 keycode, bool press, Clock::time_point at = Clock::now());
    // True when the event matches one we noted less than `window` ago; that note is used up.
    bool consume(quint32 keycode, bool press, Clock::time_point at = Clock::now());

    // The modifier keys the user holds as a dictation key. The sender never injects their
    // release: the server would take the user's key for let go, and what the user types
    // next with it (AltGr's "@", Ctrl's shortcuts) would change.
    void setKeptHeld(quint32 keycode, bool held);
    bool keptHeld(quint32 keycode) const;

private:
    struct Noted {
        quint32 keycode;
        bool press;
        Clock::time_point at;
    };
    void forgetOlderThan(Clock::time_point limit);
    std::vector<Noted> noted_;
    std::vector<quint32> keptHeld_;
};

} // namespace platform
