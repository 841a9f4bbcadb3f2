#pragma once

namespace platform {

// Whether a Wayland compositor takes connections where a Wayland client connects: the socket
// WAYLAND_DISPLAY names (an absolute path, else a name in XDG_RUNTIME_DIR; "wayland-0" when
// unset), or the connected socket WAYLAND_SOCKET hands over. A connection is made and closed
// again, nothing said. For the start, which asks before Qt connects, since Qt ends the
// process with an abort when the platform it was told to use cannot open its display.
bool waylandDisplayAnswers();

} // namespace platform
