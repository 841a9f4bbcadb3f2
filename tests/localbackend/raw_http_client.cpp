/*
 * Drives a server over plain POSIX loopback sockets and pulls the status and body out of what it
 * returns. Each RawHttpClient owns one socket, and socket_ of -1 means never connected or closed,
 * so a failed connect leaves sends returning false and reads returning nothing. readAnswer and
 * closedWithin share one poll-then-recv loop bounded by a steady_clock deadline. SlowCrowd runs
 * its connections from its own thread and reopens each one the server closes, counting closures in
 * an atomic the test thread reads.
 */
#include "raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

RawHttpClient::RawHttpClient(quint16 port)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (socket_ >= 0 && ::connect(socket_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        close();
}

RawHttpClient::~RawHttpClient()
{
    close();
}

// Resetting to -1 makes a second call, such as the destructor after an explicit close, close
// nothing twice.
void RawHttpClient::close()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

// Loops because one send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed
// peer into an error return rather than SIGPIPE, which would end the test process.
bool RawHttpClient::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (socket_ >= 0 && done < bytes.size()) {
        const ssize_t sent
            = ::send(socket_, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += sent;
    }
    return socket_ >= 0;
}

// Counts only whole pieces taken and stops once the count reaches total, so it may pass it: with a
// 1000-byte piece and a total of 2500, three pieces go and 3000 is returned.
qint64 RawHttpClient::sendRepeated(const QByteArray &piece, qint64 total)
{
    qint64 sent = 0;
    while (sent < total && send(piece))
        sent += piece.size();
    return sent;
}

QByteArray RawHttpClient::readAnswer(std::chrono::milliseconds wait)
{
    QByteArray answer;
    const auto until = std::chrono::steady_clock::now() + wait;
    // Keeps everything received until the peer closes, an error occurs or the deadline passes, so
    // a partial answer is still returned.
    while (socket_ >= 0) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watched{socket_, POLLIN, 0};
        if (::poll(&watched, 1, int(left.count())) <= 0)
            break;
        char buffer[65536];
        const ssize_t got = ::recv(socket_, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    return answer;
}

// Received data is thrown away and the wait goes on; only end of stream or an error counts as
// closed, and a client already closed counts at once.
bool RawHttpClient::closedWithin(std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (socket_ >= 0) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{socket_, POLLIN, 0};
        if (::poll(&watched, 1, int(left.count())) <= 0)
            return false;
        char buffer[65536];
        if (::recv(socket_, buffer, sizeof(buffer), 0) <= 0)
            return true;
    }
    return true;
}

int statusOf(const QByteArray &answer)
{
    if (!answer.startsWith("HTTP/1."))
        return 0;
    // For "HTTP/1.1 413 ..." the three bytes at offset 9 are "413"; non-numeric text there gives
    // 0.
    return answer.mid(9, 3).toInt();
}

QByteArray bodyOf(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    // Takes everything after the first blank line as is, with no chunk decoding.
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

SlowCrowd::SlowCrowd(quint16 port, int size, QByteArray opening)
    : thread_([this, port, size, opening = std::move(opening)] { run(port, size, opening); })
{
}

SlowCrowd::~SlowCrowd()
{
    // run() checks stop_ at least every 50 ms of polling, so the join waits about that long.
    stop_ = true;
    thread_.join();
}

void SlowCrowd::run(quint16 port, int size, const QByteArray &opening)
{
    std::vector<std::unique_ptr<RawHttpClient>> crowd;
    const auto open = [&] {
        auto client = std::make_unique<RawHttpClient>(port);
        client->send(opening);
        return client;
    };
    for (int i = 0; i < size && !stop_; ++i)
        crowd.push_back(open());
    // Sized once: the crowd keeps its size after setup and only its members are replaced.
    std::vector<pollfd> watched(crowd.size());
    while (!stop_) {
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            if (!crowd[i]->connected())
                crowd[i] = open();
            watched[i] = {crowd[i]->socket(), POLLIN, 0};
        }
        // The short timeout keeps stop_ checked promptly.
        if (::poll(watched.data(), watched.size(), 50) <= 0)
            continue;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            char buffer[4096];
            // MSG_DONTWAIT keeps one socket from holding up the rest.
            if (watched[i].fd >= 0 && ::recv(watched[i].fd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0)
                continue; // an answer; the close follows
            ++closed_;
            crowd[i] = open();
        }
    }
}
