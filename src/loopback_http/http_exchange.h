#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <utility>

namespace loopback_http {

// The two ends of a connection: IPv4 addresses as in `sockaddr_in` (network byte order) and
// ports in host byte order. Enough to ask which local user's process is calling (`peerUid`).
struct ConnectionEnds {
    quint32 peerAddress = 0;
    quint16 peerPort = 0;
    quint32 localAddress = 0;
    quint16 localPort = 0;
};

// One request as the server received it.
struct HttpRequest {
    QByteArray method;
    QString path; // with its leading "/"
    QString query; // the raw query text, without "?"
    QList<std::pair<QString, QString>> queryItems;
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // The fields of a "multipart/form-data" body, by name (the body itself is kept as it came).
    std::map<QString, QByteArray> formFields;
    // Requested once the client has closed its connection (nobody will read the answer) or
    // the server stops: long work for the request may end early.
    std::stop_token stop;
    ConnectionEnds ends;

    // The header's value, whatever the case of its name; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QString queryValue(const QString &name) const;
    // The body parsed as a JSON object (empty when it is not one).
    QJsonObject json() const;
    // The token of an "Authorization: Bearer …" header; empty when there is none.
    QByteArray bearerToken() const;
};

// How the server answers one request.
struct HttpAnswer {
    int status = 200;
    QByteArray body = QByteArrayLiteral("{}");
    std::chrono::milliseconds delay{0};
    QByteArray contentType = QByteArrayLiteral("application/json");
    QList<std::pair<QByteArray, QByteArray>> headers; // further answer headers
    // Serve `body` as a file: a request with a Range header gets 206 and the asked bytes.
    bool servesRanges = false;
    // Announce this Content-Length, send `body` (shorter), then drop the connection.
    std::optional<qint64> announcedLength;
    // After `body`, further bytes as this gives them (given how many were sent), until it gives
    // none or the client goes. Without `announcedLength` the body ends when the connection does.
    std::function<QByteArray(qint64 sent)> stream;

    static HttpAnswer json(
        int status, const QJsonValue &body, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
};

// What the application decides about a request from its line and headers alone, before any
// byte of its body is read or any memory is set aside for it: any local process can connect,
// so a request that shows no right to a large body must not be able to reserve one.
struct RequestPlan {
    // The request is answered with this at once and its body is never read. The answer is sent
    // as it is (its status, headers and body; not its `stream`).
    std::optional<HttpAnswer> answer;
    // The longest body the request may send; a longer one is refused with 413.
    std::size_t bodyLimit = 0;
    // The body is drawn from the allowance all connections share (an upload). Otherwise it is
    // a small one of the request's own, at most the server's `ownBodyBytes`, that must arrive
    // with the headers, within their deadline.
    bool sharedBody = false;
    // The request showed the application's credentials: it may use the connections kept for
    // such requests, so that clients that show none cannot crowd it out.
    bool proven = false;

    static RequestPlan answerNow(HttpAnswer answer);
    static RequestPlan smallBody(std::size_t limit, bool proven = false);
    static RequestPlan upload(std::size_t limit, bool proven);
};

} // namespace loopback_http
