#pragma once

#include "account/backend_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include <qcorotask.h>

class QIODevice;
class QNetworkAccessManager;

// Lets a caller give up exchanges under way: each one sent with it ends at once as not
// reached, and none is sent once it was used.
class BackendAbort : public QObject {
    Q_OBJECT
public:
    void abort();
    bool aborted() const { return aborted_; }
Q_SIGNALS:
    void abortRequested();

private:
    bool aborted_ = false;
};

// One exchange ready to send: a POST request with its headers, and its body (JSON, or a form).
struct BackendCall {
    QNetworkRequest request;
    QByteArray body;
    // The caller's own bound on the whole exchange; the configured limits otherwise.
    std::optional<std::chrono::milliseconds> limit{};
    // Gives the exchange up when used; none: it runs to its end.
    std::shared_ptr<BackendAbort> abort{};
    // The largest answer body taken; a larger one, announced or found while it arrives, is
    // given up at once (the answers are small JSON, and a server that sends without end must
    // not fill the memory).
    qint64 maxAnswerBytes = defaultMaxAnswerBytes;
    // When set, the body is read from this device as it goes out (open, random access, its
    // size known) and `body` is not sent: a large upload is then never held in memory.
    std::shared_ptr<QIODevice> upload{};

    static constexpr qint64 defaultMaxAnswerBytes = qint64{4} * 1024 * 1024;
};

// What came back from one exchange.
struct BackendAnswer {
    // False when no answer came: no connection, a time limit, any transport error before the
    // status. An answer whose body was cut short or was too large is reached, with its status
    // and no body: the caller reads it as the unusable answer it is, never as a shorter one.
    bool reached = false;
    // The HTTP status; 0 for an answer that is not an HTTP answer.
    int status = 0;
    QByteArray body;
    // The answer was given up for being longer than the call takes; it is reached, with its
    // status and no body.
    bool tooLarge = false;
    // Not reached because the connection was refused at once: nothing listens at the address
    // (a server that is not running), unlike a time limit or a network that does not answer.
    bool refused = false;

    bool success() const { return reached && status >= 200 && status <= 299; }
};

// How long an exchange may take: `idle` without any data moving, `total` in all.
struct BackendLimits {
    std::chrono::milliseconds idle{20000};
    std::chrono::milliseconds total{30000};
};

using QueryItems = QList<std::pair<QString, QString>>;

// The client of the hosted backend (authentication endpoints and remote procedures).
// Builders are pure; send() runs an exchange on the one shared network manager.
// Everything except the builders belongs to the main thread.
class Backend {
public:
    Backend() = delete;

    static const BackendConfig &config();
    // Replaces the configuration read from the build and the environment (tests, checks).
    static void configure(BackendConfig config);
    static QUrl url() { return config().url; }

    static BackendLimits limits();
    static void setLimits(BackendLimits limits);

    // The shared network manager, made on first use: no cookies kept, no cache, no redirects
    // followed. A test may install its own; the test main drops it after the test, with the
    // connections it kept open, so the next use makes a fresh one.
    static QNetworkAccessManager &net();
    static void installNet(std::unique_ptr<QNetworkAccessManager> manager);

    // Forgets the configuration and limits so that the next use reads them again.
    static void resetForTesting();

    static BackendCall login(const QString &email, const QString &password);
    static BackendCall refresh(const QString &refreshToken);
    static BackendCall resend(const QString &email);
    static BackendCall verify(const QString &email, const QString &code);
    // Any path with optional query items and an optional bearer token.
    static BackendCall request(const QString &path, const QueryItems &query, const QJsonObject &body,
        const std::optional<QString> &token = std::nullopt);

    static QCoro::Task<BackendAnswer> send(BackendCall call);
};
