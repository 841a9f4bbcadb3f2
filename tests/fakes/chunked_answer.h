#pragma once

#include "fakes/fake_backend.h"

#include <QByteArray>
#include <QtGlobal>

namespace fakes {

// An answer sent in chunks ("Transfer-Encoding: chunked", no length), `totalBytes` of content
// in all: `start`, then filler. Each chunk is made when the connection takes it, so a test can
// send a gigabyte without holding it; the sending stops when the client goes.
ScriptedAnswer chunkedAnswer(const QByteArray &start, qint64 totalBytes, int status = 200);

// A gigabyte: far more than any answer a client of this program may take.
inline constexpr qint64 gigabyte = qint64{1} << 30;

} // namespace fakes
