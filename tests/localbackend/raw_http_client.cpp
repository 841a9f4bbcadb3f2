#include "raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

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

void RawHttpClient::close()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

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
    return answer.mid(9, 3).toInt();
}

QByteArray bodyOf(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}
