#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <utility>

namespace loopback_http {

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

} // namespace loopback_http
