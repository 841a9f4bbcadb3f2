#pragma once

#include "loopback_http/http_exchange.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace loopback_http {

// An HTTP server on 127.0.0.1. Every method on every path goes to one handler, called on the
// connection's own thread (several may run at once). A connection from any address but this
// machine's loopback is answered 403 without reaching the handler. One request per
// connection. Every request is read within bounds (its line, its headers, its body in every
// framing, the bodies of all connections together) and within a deadline, and a request may be
// refused from its headers before any byte of its body is read, so that no local process can
// exhaust the server's memory or hold all of it with slow connections.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest &)>;
    // Given a request's line and headers (no body yet): an answer refuses it at once.
    using Admission = std::function<std::optional<HttpAnswer>(const HttpRequest &)>;

    struct Options {
        // 0 takes a free port.
        quint16 port = 0;
        // The largest request body accepted.
        std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
        // The bodies held by all connections at once; a request beyond it is answered 503.
        std::size_t maxBodyBytesInFlight = std::size_t{64} * 1024 * 1024;
        // Connections served at once; any further one is answered 503 and closed.
        int maxConnections = 128;
        Admission admit;
        // The request line and headers must arrive within this time of the connection.
        std::chrono::milliseconds headDeadline{10'000};
        // The body must arrive within this floor, plus its size at this slowest pace.
        std::chrono::milliseconds bodyDeadlineFloor{10'000};
        std::size_t slowestBodyBytesPerSecond = 256 * 1024;
        // The answer must be taken by the client within this time.
        std::chrono::milliseconds answerDeadline{60'000};
    };

    LoopbackHttpServer(Handler handler, Options options);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    // Binds and starts serving; false when the port cannot be bound.
    bool start();
    // Ends serving (idempotent); the destructor calls it.
    void stop();

    // Blocks until stop() is called from another thread (for a program whose main thread has
    // nothing else to do).
    void waitUntilStopped();

    quint16 port() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace loopback_http
