#pragma once

#include "loopback_http/http_exchange.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace loopback_http {

// An HTTP server on 127.0.0.1. Every method on every path goes to one handler, called on the
// request's own thread (several may run at once). A connection from any address but this
// machine's loopback is answered 403 without reaching the handler. One request per
// connection. Every request is read within bounds (its line, its headers, its body in every
// framing, the bodies of all connections together) and within deadlines, so that no local
// process can exhaust the server's memory or hold its places with slow connections:
// - one thread takes every connection in and reads the heads of all of them (see
//   ConnectionReception); a request gets a thread of its own only once its head has come;
// - from the head alone, the application's `plan` answers the request at once or says how
//   large a body it may send and whether that body may draw on the allowance all requests
//   share, before any byte of it is read or reserved;
// - some threads are kept for requests the plan calls proven (a valid credential), so that
//   clients that show none cannot take every place.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest &)>;
    // Given a request's line and headers (no body yet), on the thread that reads every
    // connection's head: it must answer quickly, without waiting on files or locks held long.
    using Planner = std::function<RequestPlan(const HttpRequest &)>;

    struct Options {
        // 0 takes a free port.
        quint16 port = 0;
        // The largest request body accepted, whatever the plan says.
        std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
        // The bodies held by all connections at once; a request beyond it is answered 503.
        std::size_t maxBodyBytesInFlight = std::size_t{64} * 1024 * 1024;
        // The largest body of a request's own (one that does not draw on the shared allowance).
        std::size_t ownBodyBytes = 64 * 1024;
        // Requests served at once on their own threads; one more is answered 503.
        int maxConnections = 128;
        // Further requests served at once, only proven ones.
        int provenConnections = 16;
        // Connections whose request is still arriving; a newcomer beyond it takes the place of
        // the one that has waited longest.
        int maxWaitingConnections = 128;
        // Absent: every request may send a body up to `maxBodyBytes` from the shared allowance.
        Planner plan;
        // The request line and headers (and a body of the request's own) must arrive within this
        // time of the connection, however steadily they trickle.
        std::chrono::milliseconds headDeadline{3000};
        // A body must arrive within this floor, plus its size at this slowest pace.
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

    // Requests that hold a place now: served on a thread of their own, their answer possibly
    // still leaving. A place is given back only once its thread is done with the connection.
    int placesTaken() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace loopback_http
