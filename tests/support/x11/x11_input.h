#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

// Test clients of the X server named by $DISPLAY, each on a connection of its own.
namespace test_x11 {

// Asks `window` to close, as a window manager's close button does, on $DISPLAY or on
// `display` when given; false when that server cannot be reached.
bool askToClose(unsigned long window, const QByteArray &display = {});

// Plays the physical keyboard and mouse through XTest.
class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    bool ok() const;

    void press(unsigned keycode);
    void release(unsigned keycode);
    void tap(unsigned keycode)
    {
        press(keycode);
        release(keycode);
    }
    void button(unsigned button, bool down);
    void moveTo(int x, int y);
    // Waits until the server has taken everything sent so far.
    void sync();

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

// Another application: a window that holds the keyboard focus and writes down the keys and
// buttons that reach it.
class TypingWindow {
public:
    struct Event {
        enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp } kind;
        unsigned code; // key code or button
        unsigned state; // modifier state when it happened
        friend bool operator==(const Event &, const Event &) = default;
    };

    TypingWindow();
    ~TypingWindow();
    bool ok() const;

    // Maps the window at the top-left corner and gives it the focus.
    void show();
    // Reads what has reached the window so far.
    const QList<Event> &events();
    void clear();
    bool received(Event::Kind kind, unsigned code);
    // Keeps a key with exactly these modifiers for this client, as a desktop's shortcut does.
    void grabKey(unsigned keycode, unsigned modifiers);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    QList<Event> events_;
};

} // namespace test_x11
