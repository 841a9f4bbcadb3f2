#pragma once

#include <memory>

namespace platform {

// The few keys Parlio presses in other applications: paste, copy and Return.
enum class SentKey { V, C, Return };

struct KeyChord {
    SentKey key = SentKey::V;
    bool control = false;
    bool shift = false;
    friend bool operator==(const KeyChord &, const KeyChord &) = default;
};

// Presses and releases a key in whatever window has the keyboard focus, as if the user
// typed it. Modifiers the user still holds are released first, so that a paste is not
// taken for Alt+Ctrl+V, except a dictation key the user holds (`InjectedKeys::keptHeld`),
// which is never released behind the user's back. Every injected event is noted in `InjectedKeys` before it
// is sent, so that the global key listener does not take it for the user's own press.
class KeySender {
public:
    virtual ~KeySender() = default;

    // False when nothing could be sent (no display).
    virtual bool send(KeyChord chord) = 0;

    static KeySender &shared();
    static void install(std::unique_ptr<KeySender> sender);
};

// XTest over its own X connection.
class XTestKeySender final : public KeySender {
public:
    XTestKeySender();
    ~XTestKeySender() override;
    XTestKeySender(const XTestKeySender &) = delete;
    XTestKeySender &operator=(const XTestKeySender &) = delete;

    bool send(KeyChord chord) override;

private:
    struct Link;
    std::unique_ptr<Link> link_;
};

} // namespace platform
