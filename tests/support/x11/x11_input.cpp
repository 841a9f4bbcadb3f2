#include "x11_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace test_x11 {

bool askToClose(unsigned long window, const QByteArray &display)
{
    Display *x = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XCloseDisplay(x);
    return true;
}

struct XTestInput::Connection {
    Display *display = nullptr;
};

XTestInput::XTestInput()
    : x_(std::make_unique<Connection>())
{
    x_->display = XOpenDisplay(nullptr);
}

XTestInput::~XTestInput()
{
    if (x_->display)
        XCloseDisplay(x_->display);
}

bool XTestInput::ok() const
{
    return x_->display != nullptr;
}

void XTestInput::press(unsigned keycode)
{
    XTestFakeKeyEvent(x_->display, keycode, True, CurrentTime);
    XFlush(x_->display);
}

void XTestInput::release(unsigned keycode)
{
    XTestFakeKeyEvent(x_->display, keycode, False, CurrentTime);
    XFlush(x_->display);
}

void XTestInput::button(unsigned button, bool down)
{
    XTestFakeButtonEvent(x_->display, button, down ? True : False, CurrentTime);
    XFlush(x_->display);
}

void XTestInput::moveTo(int x, int y)
{
    XTestFakeMotionEvent(x_->display, -1, x, y, CurrentTime);
    XFlush(x_->display);
}

void XTestInput::sync()
{
    XSync(x_->display, False);
}

struct TypingWindow::Connection {
    Display *display = nullptr;
    Window window = 0;
};

TypingWindow::TypingWindow()
    : x_(std::make_unique<Connection>())
{
    x_->display = XOpenDisplay(nullptr);
}

TypingWindow::~TypingWindow()
{
    if (!x_->display)
        return;
    if (x_->window)
        XDestroyWindow(x_->display, x_->window);
    XCloseDisplay(x_->display);
}

bool TypingWindow::ok() const
{
    return x_->display != nullptr;
}

void TypingWindow::show()
{
    Display *display = x_->display;
    const int screen = DefaultScreen(display);
    x_->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 300, 0,
        BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, x_->window,
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapRaised(display, x_->window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    XSetInputFocus(display, x_->window, RevertToParent, CurrentTime);
    XSync(display, False);
}

const QList<TypingWindow::Event> &TypingWindow::events()
{
    Display *display = x_->display;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case KeyPress:
            events_.append({Event::KeyDown, event.xkey.keycode, event.xkey.state});
            break;
        case KeyRelease:
            events_.append({Event::KeyUp, event.xkey.keycode, event.xkey.state});
            break;
        case ButtonPress:
            events_.append({Event::ButtonDown, event.xbutton.button, event.xbutton.state});
            break;
        case ButtonRelease:
            events_.append({Event::ButtonUp, event.xbutton.button, event.xbutton.state});
            break;
        default:
            break;
        }
    }
    return events_;
}

void TypingWindow::clear()
{
    events();
    events_.clear();
}

bool TypingWindow::received(Event::Kind kind, unsigned code)
{
    const QList<Event> &all = events();
    return std::any_of(
        all.begin(), all.end(), [&](const Event &e) { return e.kind == kind && e.code == code; });
}

void TypingWindow::grabKey(unsigned keycode, unsigned modifiers)
{
    Display *display = x_->display;
    XGrabKey(
        display, int(keycode), modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
}

} // namespace test_x11
