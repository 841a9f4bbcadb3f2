#pragma once

#include "loopback_http/http_exchange.h"
#include "loopback_http/socket_io.h"

namespace loopback_http {

// An answer as the bytes that go out: its head, its body (none for HEAD or 204), and whether
// its `stream` follows them.
struct AnswerBytes {
    QByteArray head;
    QByteArray body;
    bool streams = false;
};
AnswerBytes answerBytes(const HttpRequest &request, const HttpAnswer &answer);

// Sends `answer` to the request (one answer per connection: "Connection: close"). An answer
// that serves a file gets the byte range the request asks for.
void writeAnswer(const SocketIo &io, const HttpRequest &request, const HttpAnswer &answer, Deadline deadline);

// The short answer of a request refused before its handler saw it.
HttpAnswer refusalAnswer(int status, const QByteArray &reason);

} // namespace loopback_http
