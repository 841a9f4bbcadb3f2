#include "platform/wayland_display.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The socket a Wayland client connects to, as libwayland finds it; empty when none can be
// named (no runtime folder for a relative name).
QByteArray waylandSocketPath()
{
    // Only an unset variable means the default: set and empty names the runtime folder itself.
    const QByteArray name = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? qgetenv("WAYLAND_DISPLAY")
                                                                         : QByteArrayLiteral("wayland-0");
    if (name.startsWith('/'))
        return name;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    QByteArray path = runtime;
    return path.append('/').append(name);
}

} // namespace

bool waylandDisplayAnswers()
{
    // A socket already connected, handed over by whoever started this process: the client
    // takes it as it is, without a name to look at.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    const QByteArray path = waylandSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answered
        = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(socket);
    return answered;
}

} // namespace platform
