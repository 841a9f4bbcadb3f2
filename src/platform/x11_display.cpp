#include "platform/x11_display.h"

#include <xcb/xcb.h>

namespace platform {

bool x11DisplayAnswers(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    // xcb_connect always hands back a connection object, in an error state when the server
    // is not there or refused us.
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
}

} // namespace platform
