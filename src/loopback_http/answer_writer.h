#pragma once

#include "loopback_http/http_exchange.h"
#include "loopback_http/socket_io.h"

namespace loopback_http {

// Sends `answer` to the request (one answer per connection: "Connection: close"). An answer
// that serves a file gets the byte range the request asks for.
void writeAnswer(const SocketIo &io, const HttpRequest &request, const HttpAnswer &answer, Deadline deadline);

// The short answer of a request refused before its handler saw it.
HttpAnswer refusalAnswer(int status, const QByteArray &reason);

} // namespace loopback_http
