#pragma once

#include <QByteArray>

namespace platform {

// Whether an X server answers at `name` (a DISPLAY value such as ":0" or "host:1.0"): a
// connection is made, the server's setup read and the connection closed again. For the start,
// which asks before Qt connects, since Qt ends the process with an abort when it cannot.
// An X server that refuses this user (its authorisation) does not answer either.
bool x11DisplayAnswers(const QByteArray &name);

} // namespace platform
