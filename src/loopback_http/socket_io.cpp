/*
 * Wraps one socket's reads and writes in poll waits bounded by a deadline and by the stop
 * descriptor. Each wait comes first and the recv or send after it does not block, so readiness
 * that vanishes costs a retry, not a blocked thread.
 */
#include "loopback_http/socket_io.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace loopback_http {

namespace {

int millisecondsUntil(Deadline deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped to 0 through 60 seconds, so a past deadline polls without waiting and a far one fits
    // poll's int and is waited in steps.
    return int(std::clamp<long long>(left.count(), 0, 60'000));
}

} // namespace

SocketIo::Result SocketIo::wait(short events, Deadline deadline) const
{
    while (true) {
        pollfd watched[2] = {{socket_, events, 0}, {stopSignal_, POLLIN, 0}};
        const int timeout = millisecondsUntil(deadline);
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Result::Failed;
        // The stop descriptor is checked first, so stopping wins when both are ready; a hang-up or
        // error on the socket also counts as ready, left for the next call to report.
        if (watched[1].revents != 0)
            return Result::Stopped;
        if (watched[0].revents != 0)
            return Result::Ok;
        // A poll that timed out before the deadline, as after the clamp, waits again.
        if (std::chrono::steady_clock::now() >= deadline)
            return Result::TimedOut;
    }
}

SocketIo::Result SocketIo::receive(char *into, std::size_t most, std::size_t &got, Deadline deadline) const
{
    got = 0;
    if (const Result waited = wait(POLLIN, deadline); waited != Result::Ok)
        return waited;
    ssize_t read = -1;
    do {
        read = ::recv(socket_, into, most, MSG_DONTWAIT);
    } while (read < 0 && errno == EINTR);
    // Readiness gone by the time of the read is reported as Ok with `got` 0; a read of 0 bytes
    // means the peer closed.
    if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Result::Ok;
    if (read == 0)
        return Result::Closed;
    if (read < 0)
        return Result::Failed;
    got = std::size_t(read);
    return Result::Ok;
}

SocketIo::Result SocketIo::receive(std::string &into, std::size_t most, Deadline deadline) const
{
    const std::size_t had = into.size();
    into.resize(had + most);
    std::size_t got = 0;
    const Result result = receive(into.data() + had, most, got, deadline);
    into.resize(had + got);
    return result;
}

SocketIo::Result SocketIo::sendAll(std::string_view bytes, Deadline deadline) const
{
    while (!bytes.empty()) {
        if (const Result waited = wait(POLLOUT, deadline); waited != Result::Ok)
            return waited;
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // A send that moves no bytes counts as a failure.
        if (sent <= 0)
            return Result::Failed;
        bytes.remove_prefix(std::size_t(sent));
    }
    return Result::Ok;
}

void SocketIo::finish() const
{
    ::shutdown(socket_, SHUT_WR);
    const Deadline until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    std::string dropped;
    std::size_t total = 0;
    // At most 4 MiB is drained within 500 ms; a close, timeout, error or stop ends it sooner.
    while (total < std::size_t{4} * 1024 * 1024) {
        dropped.clear();
        if (receive(dropped, 64 * 1024, until) != Result::Ok)
            return;
        total += dropped.size();
    }
}

bool SocketIo::peerGone() const
{
    pollfd watched{socket_, POLLRDHUP, 0};
    // Polls without waiting; POLLRDHUP sees the peer's half-close.
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

} // namespace loopback_http
