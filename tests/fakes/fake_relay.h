#pragma once

#include "fakes/fake_backend.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"

#include "account/session_store.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace fakes {

// The relay function of the hosted backend, scripted on a fake backend on 127.0.0.1, with
// a signed-in shared account whose token is "A1" (a renewal gives "A2", then "A3", …).
// Every request is recorded raw (multipart bodies included), so tests compare bytes.
// Construct after the account services were reset (fakes::resetAccountServices()).
class FakeRelay {
public:
    static const QString path; // "functions/v1/nimbo-ia"
    static const QString tokenPath; // "auth/v1/token"

    FakeRelay();
    ~FakeRelay();
    FakeRelay(const FakeRelay &) = delete;
    FakeRelay &operator=(const FakeRelay &) = delete;

    // Answers, in the order queued, then the standing answer.
    void queue(ScriptedAnswer answer) { server.queueAnswer(path, std::move(answer)); }
    void answer(ScriptedAnswer answer) { server.setAnswer(path, std::move(answer)); }
    void handle(std::function<ScriptedAnswer(const RecordedRequest &)> handler)
    {
        server.setHandler(path, std::move(handler));
    }

    static ScriptedAnswer text(
        const QString &texte, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // A timed answer; each segment is {"debut", "fin", "texte"}.
    static ScriptedAnswer timed(const QString &texte, const QJsonArray &segments);
    static ScriptedAnswer failure(
        int status, const QString &erreur = {}, std::optional<int> statut = std::nullopt);

    // The relay's POST requests and its warm-up (OPTIONS) requests, in arrival order.
    QList<RecordedRequest> posts() const;
    int warmUps() const;
    // Runs the event loop until `n` POSTs arrived.
    bool waitForPosts(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Signs the shared account out (no token can be had afterwards).
    void signOut();

    // The fields of a multipart body, in order: name → value (the file's bytes for "fichier").
    static QList<std::pair<QString, QByteArray>> form(const RecordedRequest &request);
    static QByteArray field(const RecordedRequest &request, const QString &name);
    // The body with its boundary replaced by "nimbo-BOUNDARY", for comparison with a golden file.
    static QByteArray normalisedBody(const RecordedRequest &request);

    FakeBackend server;

private:
    ManualClock clock_;
    FakeSecretStore secrets_;
    SessionStore store_{&secrets_};
    int renewals_ = 0;
};

} // namespace fakes
