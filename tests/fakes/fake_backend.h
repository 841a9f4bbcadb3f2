#pragma once

#include "loopback_http/http_exchange.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace fakes {

// One request as the fake backend received it, and how the fake answers one request.
using RecordedRequest = loopback_http::HttpRequest;
using ScriptedAnswer = loopback_http::HttpAnswer;

// An HTTP server on 127.0.0.1 (an ephemeral port) running in its own thread, standing in
// for the hosted backend. It records every request and answers as the test scripted it:
// per path, queued one-shot answers first, then the standing answer or handler; anything
// unscripted gets 404. Safe to script and inspect from the test's thread while it runs.
class FakeBackend {
public:
    FakeBackend();
    ~FakeBackend();
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;

    // "http://127.0.0.1:<port>", the base address to give the client.
    QUrl url() const;
    quint16 port() const;

    // `path` may be given with or without its leading "/".
    void setAnswer(const QString &path, ScriptedAnswer answer);
    void queueAnswer(const QString &path, ScriptedAnswer answer);
    // Computes each answer; runs on the server's thread.
    void setHandler(const QString &path, std::function<ScriptedAnswer(const RecordedRequest &)> handler);

    // While held, every answer waits (its request already recorded) until release().
    void hold();
    void release();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString &path) const;
    int count(const QString &path) const;
    void clearRequests();

    // Runs the Qt event loop until at least `n` requests reached `path`; false on time-out.
    bool waitForRequests(
        const QString &path, int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace fakes
