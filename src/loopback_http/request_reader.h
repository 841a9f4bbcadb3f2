#pragma once

#include "loopback_http/http_exchange.h"
#include "loopback_http/socket_io.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace loopback_http {

// Every request is read within these bounds, so that no peer can make the server hold more
// than a known amount of memory or a thread for longer than a known time.
struct ReadLimits {
    std::size_t requestLine = 8 * 1024;
    std::size_t head = 64 * 1024; // request line and headers together
    std::size_t headerCount = 100;
    std::size_t body = std::size_t{64} * 1024 * 1024;
};

// A request that cannot be served, and the status it is answered with.
struct Refusal {
    int status = 400;
    QByteArray reason;
};

// The request line and headers, and what came after them in the same reads (the body's start).
struct RequestHead {
    HttpRequest request;
    std::string rest;
};

// Gathers a request's line and headers from the bytes of its connection as they arrive, in
// whatever pieces, within the head's bounds. Every line of a head ends with CR LF; a lone CR or
// LF refuses the request, so that no reader of it can see its headers end elsewhere.
// The bytes are judged one by one in their order, each from those before it alone, so that a
// head is served or refused alike whether it came whole or a byte at a time.
class HeadAssembler {
public:
    explicit HeadAssembler(const ReadLimits &limits)
        : limits_(limits)
    {
    }
    // Where the next bytes are appended, at most `room()` of them.
    std::string &buffer() { return buffer_; }
    std::size_t room() const;
    // The head once all of it has come (or why it cannot be served); nothing while more is
    // needed. Once it has answered something else, the assembler is done with this request.
    std::variant<std::monostate, RequestHead, Refusal> scan();

private:
    ReadLimits limits_;
    std::string buffer_;
    std::size_t scanned_ = 0; // the bytes already judged
    std::size_t lineLength_ = 0; // of the line being read, its end not counted
    std::size_t lines_ = 0; // those ended so far, the request line included
    bool afterCarriageReturn_ = false;
};

// How the body is framed: none, a length, or chunks.
struct BodyFraming {
    enum class Kind { None, Length, Chunked } kind = Kind::None;
    std::size_t length = 0;
};
std::variant<BodyFraming, Refusal> bodyFraming(const HttpRequest &request, const ReadLimits &limits);

// Reads the body into `request.body`. `take` is asked before the bytes of each read are kept
// (false refuses the request as busy), so that all connections together hold a bounded amount.
std::optional<Refusal> readBody(const SocketIo &io, const ReadLimits &limits, const BodyFraming &framing,
    std::string rest, Deadline deadline, HttpRequest &request, const std::function<bool(std::size_t)> &take);

} // namespace loopback_http
