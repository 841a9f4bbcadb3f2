#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace platform {

// One keyboard or extra-button event as the hotkeys read it: key codes and flags of the stored
// key-code space (see key_positions.h). Modifier keys arrive as flag changes, with the flags
// after the change. The left and right mouse buttons and scroll steps arrive only as presses
// (ButtonDown): they always reach the applications, and count only as a chord with a held key.
struct TapEvent {
    enum class Type { KeyDown, KeyUp, FlagsChanged, OtherMouseDown, OtherMouseUp, ButtonDown };
    Type type = Type::KeyDown;
    quint16 keyCode = 0;
    quint64 flags = 0;
    quint16 button = 0; // mouse events: 2 is the wheel, 3 and 4 the side buttons
    bool autorepeat = false; // a key held down long enough to repeat
    quint32 nativeCode = 0; // the keyboard's own code, for the key's name
};

// A combo the listener keeps from every other application: the stored key code and the
// combo flags held with it, exactly.
struct KeyGrab {
    quint16 keyCode = 0;
    quint64 mask = 0;
    friend bool operator==(const KeyGrab &, const KeyGrab &) = default;
};

// What could not be grabbed because another program holds it.
struct GrabFailures {
    QList<KeyGrab> combos;
    QList<quint16> buttons;
    bool empty() const { return combos.isEmpty() && buttons.isEmpty(); }
    friend bool operator==(const GrabFailures &, const GrabFailures &) = default;
};

// The desktop-wide key and extra-button listener. It only listens: every event reaches the
// focused application too, except those it was told to keep for itself — the grabbed combos
// and buttons, and, while capturing, the whole keyboard and the extra buttons. Events that
// Parlio injected itself (platform::InjectedKeys) are never reported. Main thread.
class KeyTap {
public:
    using Handler = std::function<void(const TapEvent &)>;

    virtual ~KeyTap() = default;

    virtual void setHandler(Handler handler) = 0;
    // Starts listening when it can; true while listening. Says why it cannot, once.
    virtual bool start() = 0;
    virtual bool running() const = 0;
    // The combos and buttons kept from other applications from now on (replacing the last set).
    virtual GrabFailures setGrabs(const QList<KeyGrab> &combos, const QList<quint16> &buttons) = 0;
    // While capturing, the whole keyboard and every extra button are kept from the applications;
    // the left and right buttons still reach them.
    virtual void setCapturing(bool on) = 0;
    // Hands the events the server has already sent to the handler now, instead of on a later
    // turn of the event loop: a decision about time ("held alone long enough") must first
    // see the keys typed before it.
    virtual void readPending() { }
    // The name the keyboard layout gives the key of a key event: its base-level character in
    // upper case, else its symbol's name; empty when the layout gives none.
    virtual QString keyName(const TapEvent &event) const = 0;
};

// The listener where there is no X11 display to listen to: never starts, and says why once.
class NoKeyTap : public KeyTap {
public:
    explicit NoKeyTap(QString why);
    void setHandler(Handler) override { }
    bool start() override;
    bool running() const override { return false; }
    GrabFailures setGrabs(const QList<KeyGrab> &, const QList<quint16> &) override { return {}; }
    void setCapturing(bool) override { }
    QString keyName(const TapEvent &) const override { return {}; }

private:
    QString why_;
    bool said_ = false;
};

} // namespace platform
