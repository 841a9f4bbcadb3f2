#pragma once

#include "platform/key_tap.h"
#include "store/hotkey_def.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The global hotkeys: the one place that watches the keyboard and the extra mouse buttons of
// the whole desktop. It recognises presses and releases of the stored hotkeys (the dictation
// keys, then the translation, hands-free and Enter keys), decides which events other
// applications must not see, reports to the dictation coordinator through four callbacks, and
// records a new hotkey for the settings' key editors (capture mode).
//
// The listener only listens; what is kept from the applications is decided ahead of time by
// grabs, which follow the stored hotkeys: "combo" and "mouse" hotkeys are grabbed, "mod"
// hotkeys never are, and a capture grabs the keyboard. Callbacks always run later on the main
// thread, after the event that caused them.
class Hotkey : public QObject {
    Q_OBJECT
public:
    using Capture = std::function<void(std::optional<HotkeyDef>)>;
    // What happens to an event: it reaches the applications, or it is kept from them.
    enum class Answer { Pass, Swallow };

    explicit Hotkey(std::unique_ptr<platform::KeyTap> tap, QObject *parent = nullptr);
    ~Hotkey() override;

    // The application's instance, listening to the X11 display when the application runs on
    // one. A test may install its own first.
    static Hotkey &shared();
    static void install(std::unique_ptr<Hotkey> hotkey);
    static std::unique_ptr<Hotkey> takeShared();

    // A dictation or translation hotkey went down (`translate`: the translation hotkey), and
    // which one.
    std::function<void(bool translate, const HotkeyDef &key)> onPress = [](bool, const HotkeyDef &) {};
    // The held hotkey went up.
    std::function<void()> onRelease = [] {};
    // A held modifier hotkey was combined with another key or a mouse button.
    std::function<void()> onInterrupt = [] {};
    // The hands-free hotkey went down.
    std::function<void()> onHandsFree = [] {};

    // Starts listening when it can (quietly does nothing more when it cannot).
    void start();
    // Starts the shared instance's listener if it is not running yet.
    static void ensureRunning();
    bool running() const;
    // Handles at once the events the listener has received but not read yet; what they
    // report still comes later on the main thread, in order.
    void readPending();

    // The next key, lone modifier or extra mouse button becomes a hotkey handed to `callback`
    // (none for Escape). Replaces a pending capture without calling it.
    void captureNext(Capture callback);
    // Drops the pending capture; nothing is called.
    void cancelCapture();
    bool capturePending() const { return bool(capture_); }

    // The hotkeys matched, in order: the dictation keys, then the translation, hands-free and
    // Enter keys that are set; read from the settings at each call.
    static QList<HotkeyDef> keys();

    // Decides on one event of the listener.
    Answer handle(const platform::TapEvent &event);

    std::optional<HotkeyDef> active() const { return active_; }
    // Hotkeys that another program holds, so that Parlio cannot keep them for itself.
    QList<HotkeyDef> unavailable() const { return unavailable_; }

Q_SIGNALS:
    void unavailableChanged();

private:
    Answer handleNormal(const platform::TapEvent &event, const QList<HotkeyDef> &keys);
    Answer handleCapture(const platform::TapEvent &event);
    void press(const HotkeyDef &key);
    void clear() { active_.reset(); }
    void followHeldModifier(const platform::TapEvent &event, const QList<HotkeyDef> &keys);
    // Reports a callback of the held hotkey, unless it was a one-shot action.
    void report(const std::function<void()> &call);
    void later(std::function<void()> call);
    void finishCapture(std::optional<HotkeyDef> key);
    void followSettings();
    void syncGrabs(const QList<HotkeyDef> &keys);

    std::unique_ptr<platform::KeyTap> tap_;
    std::optional<HotkeyDef> active_;
    Capture capture_;
    std::optional<HotkeyDef> capturedMod_;
    bool oneShot_ = false;

    QList<platform::KeyGrab> grabbedCombos_;
    QList<quint16> grabbedButtons_;
    bool grabsKnown_ = false;
    QList<HotkeyDef> unavailable_;
    QObject *watchedSettings_ = nullptr;
};
