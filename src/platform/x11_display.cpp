#include "platform/x11_display.h"

#include <xcb/xcb.h>

#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// While it lives, the standard error goes to a file in memory (a pipe could fill up and hold
// the writer for ever), put back at its end. Whether anything was written there.
class SilencedStandardError {
public:
    SilencedStandardError()
        : kept_(::dup(STDERR_FILENO))
        , sink_(::memfd_create("parlio-x11-probe", MFD_CLOEXEC))
    {
        std::fflush(stderr);
        if (kept_ < 0 || sink_ < 0 || ::dup2(sink_, STDERR_FILENO) < 0)
            restore();
    }
    ~SilencedStandardError() { restore(); }
    SilencedStandardError(const SilencedStandardError &) = delete;
    SilencedStandardError &operator=(const SilencedStandardError &) = delete;

    // Puts the standard error back; true when something was written meanwhile.
    bool restore()
    {
        bool written = false;
        if (sink_ >= 0) {
            written = ::lseek(sink_, 0, SEEK_END) > 0;
            ::close(sink_);
            sink_ = -1;
        }
        if (kept_ >= 0) {
            ::dup2(kept_, STDERR_FILENO);
            ::close(kept_);
            kept_ = -1;
        }
        return written;
    }

private:
    int kept_;
    int sink_;
};

} // namespace

X11Display askX11Display(const QByteArray &name)
{
    if (name.isEmpty())
        return X11Display::Unreachable;
    SilencedStandardError silenced;
    // xcb_connect always hands back a connection object, in an error state when the server
    // is not there or refused us; the same error either way. A server that refused gave its
    // reason, which libxcb wrote out: nothing is written when none answered. Given a place
    // for the screen number, libxcb also holds it against the server's screens.
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screen);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    const bool reasonGiven = silenced.restore();
    switch (error) {
    case 0:
        // libxcb reads ":0.-1" as screen -1 and lets it by; Xlib, which Qt connects through,
        // refuses that name.
        return screen < 0 ? X11Display::Malformed : X11Display::Answers;
    case XCB_CONN_CLOSED_PARSE_ERR:
        return X11Display::Malformed;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return X11Display::NoSuchScreen;
    default:
        return reasonGiven ? X11Display::Refused : X11Display::Unreachable;
    }
}

} // namespace platform
