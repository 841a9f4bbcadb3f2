#pragma once

#include "loopback_http/http_exchange.h"
#include "loopback_http/request_reader.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace loopback_http {

// A request whose line and headers have arrived (and its small body, when its plan gives it
// one of its own), handed with its connection to a thread that serves it.
struct ArrivedRequest {
    int socket = -1;
    HttpRequest request;
    RequestPlan plan;
    BodyFraming framing;
    // The largest body the request may send, all bounds applied.
    std::size_t bodyLimit = 0;
    // What came after the head in the same reads: the start of the body.
    std::string rest;
    // The body is already in `request.body`.
    bool bodyRead = false;
};

// One thread that takes every connection in and holds it until its request's head has come:
// it reads the heads of all waiting connections at once, without a thread each, and answers
// itself what can be answered from the head alone (a refusal, the application's answer, a
// late client). A connection only gets a serving thread once its head is complete, so clients
// that connect and send nothing, or trickle their head, hold no serving place. When as many
// connections wait as it may hold, the one that has waited longest is dropped for the
// newcomer, after a last read of what it sent: a client whose head has arrived is never
// dropped, however fast others connect.
class ConnectionReception {
public:
    struct Settings {
        int listener = -1; // non-blocking
        int stopSignal = -1; // readable once the server stops
        ReadLimits limits;
        std::size_t ownBodyBytes = 0;
        int maxWaiting = 128;
        // The head (and a body of the request's own) must arrive within this time of the
        // connection, however steadily it trickles.
        std::chrono::milliseconds headDeadline{3000};
        // Absent: every request may send a body up to `limits.body` from the shared allowance.
        std::function<RequestPlan(const HttpRequest &)> plan;
        // Takes an arrived request to a serving thread (moving from it); false when no place is
        // free for it, and the reception answers it busy.
        std::function<bool(ArrivedRequest &)> handOver;
    };

    explicit ConnectionReception(Settings settings);
    ~ConnectionReception();
    ConnectionReception(const ConnectionReception &) = delete;
    ConnectionReception &operator=(const ConnectionReception &) = delete;

    // Serves until the stop signal; the connections it still holds are closed.
    void run();

private:
    struct Loop;
    Settings settings_;
};

} // namespace loopback_http
