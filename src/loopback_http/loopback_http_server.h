#pragma once

#include "loopback_http/http_exchange.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace loopback_http {

// An HTTP server on 127.0.0.1 running in its own thread. Every method on every path goes to
// one handler (called on the server's threads, possibly several at once). A connection from
// any address but this machine's loopback is answered 403 without reaching the handler.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest &)>;

    struct Options {
        // 0 takes a free port.
        quint16 port = 0;
        // One request per connection, so that stop() never waits on an idle kept-alive one.
        bool oneRequestPerConnection = true;
        // The largest request body accepted.
        std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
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
