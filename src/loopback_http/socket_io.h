#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace loopback_http {

using Deadline = std::chrono::steady_clock::time_point;

// One connection's socket, read and written with a deadline. Every wait also ends when the
// server's stop descriptor becomes readable, so that stopping never waits on a slow peer.
class SocketIo {
public:
    enum class Result { Ok, Closed, TimedOut, Stopped, Failed };

    SocketIo(int socket, int stopSignal)
        : socket_(socket)
        , stopSignal_(stopSignal)
    {
    }

    // Reads what arrives, at most `most` bytes, to `into`; `got` tells how many came.
    Result receive(char *into, std::size_t most, std::size_t &got, Deadline deadline) const;
    // Appends what arrives (at most `most` bytes) to `into`.
    Result receive(std::string &into, std::size_t most, Deadline deadline) const;
    Result sendAll(std::string_view bytes, Deadline deadline) const;
    // Half-closes, then reads and drops what the peer still sends for a short while, so that
    // the answer is not lost to a reset when the peer was cut off in the middle of its body.
    void finish() const;
    // True once the peer has closed its side or the connection broke.
    bool peerGone() const;
    int socket() const { return socket_; }

private:
    Result wait(short events, Deadline deadline) const;
    int socket_;
    int stopSignal_;
};

} // namespace loopback_http
