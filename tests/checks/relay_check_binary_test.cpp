// --relaytest run as the real program against a backend on 127.0.0.1 that refuses what it
// must refuse: the requests as built, the decoding, and the four refused answers.
#include "parlio_process.h"
#include "relay_path.h"

#include "fakes/fake_backend.h"

#include <gtest/gtest.h>

using checks_test::relayPath;
using checks_test::runParlio;

namespace {

TEST(RelayCheck, ShowsTheRequestsAndTheRefusalsWithoutEverPrintingATokenOrTheFingerprint)
{
    fakes::FakeBackend backend;
    // Every request to the relay path gets 401 with an empty JSON body.
    backend.setAnswer(relayPath, loopback_http::HttpAnswer::json(401, QJsonObject{}));
    // The token endpoint refuses with 400 and invalid_grant, the answer to an unknown email.
    backend.setAnswer(QStringLiteral("auth/v1/token"),
        loopback_http::HttpAnswer::json(
            400, QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}));
    // runParlio adds these two variables to the system environment, pointing the program at the
    // fake backend.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), backend.url().toString());
    environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-publique-de-test"));
    const auto run = runParlio({QStringLiteral("--relaytest")}, environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    const QString out = QString::fromUtf8(run.out);

    // The printed request must show the full URL, the backend URL and relayPath joined by a single
    // slash.
    const QString relay = backend.url().toString() + QLatin1Char('/') + relayPath;
    EXPECT_EQ(lines.at(0), QStringLiteral("REQUÊTE relais texte : POST ") + relay);
    EXPECT_EQ(lines.at(1),
        QStringLiteral(
            "  apikey=clé publique · Authorization=Bearer <jeton> · Content-Type=application/json"));
    // The device hash appears only as the placeholder "<empreinte>", never as its value.
    EXPECT_TRUE(lines.at(2).startsWith(
        QStringLiteral("  corps : {\"app\":\"parlio\",\"device_hash\":\"<empreinte>\"")))
        << lines.at(2).toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("  champs : name=\"app\" | name=\"device_hash\" | "
                                            "name=\"secondes\" | name=\"langue\" | name=\"vocabulaire\" | "
                                            "name=\"fichier\"; filename=\"test.m4a\"")))
        << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("EMPREINTE : 64 caractères hexadécimaux")));
    EXPECT_TRUE(lines.contains(QStringLiteral("VERSIONS : 0.9.0<0.10.0 true · 0.9.0<0.9.0 false")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("DÉCODAGE 403 {\"erreur\":\"plafond_jour\"} → failure(dailyLimit)")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("DÉCODAGE 200 {\"texte\":\"Bonjour.\"} → success(\"Bonjour.\")")));
    EXPECT_TRUE(out.contains(
        QStringLiteral("HISTORIQUE plafond_jour (raison plafond_jour, reset 2026-10-20T00:00:00Z)")))
        << out.toStdString();

    // The four refused requests, in order, each answered.
    QStringList answers;
    // Keeps each answer line up to its first " · ", for example "RÉPONSE relais texte sans jeton :
    // HTTP 401".
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("RÉPONSE ")))
            answers.append(line.section(QStringLiteral(" · "), 0, 0));
    }
    EXPECT_EQ(answers,
        QStringList({QStringLiteral("RÉPONSE relais texte sans jeton : HTTP 401"),
            QStringLiteral("RÉPONSE relais texte jeton invalide : HTTP 401"),
            QStringLiteral("RÉPONSE relais audio jeton invalide : HTTP 401"),
            QStringLiteral("RÉPONSE connexion email inconnu : HTTP 400")}));
    // Three notConnected decodings, one for each relay request answered 401; the login's 400 is
    // not among them.
    EXPECT_EQ(out.count(QStringLiteral("  décodé : failure(notConnected)")), 3) << out.toStdString();

    const auto posts = backend.requests(relayPath);
    // Three relay POSTs: one without a token, then the text and the audio requests with an invalid
    // one.
    ASSERT_EQ(posts.size(), 3);
    // The first request is the one sent without a token.
    EXPECT_FALSE(posts.at(0).hasHeader("Authorization"));
    for (const auto &request : posts.mid(1)) {
        const QByteArray token = request.bearerToken();
        ASSERT_FALSE(token.isEmpty());
        // The bearer token actually sent must never show up in the output.
        EXPECT_FALSE(out.contains(QString::fromUtf8(token)));
    }
    // The real fingerprint is read from the first request's JSON body; at 64 characters it matches
    // the "64 caractères hexadécimaux" line, yet it must be absent from the output.
    const QString fingerprint = posts.at(0).json().value(QStringLiteral("device_hash")).toString();
    EXPECT_EQ(fingerprint.size(), 64);
    EXPECT_FALSE(out.contains(fingerprint));
    // The email login reaches the token endpoint exactly once.
    EXPECT_EQ(backend.count(QStringLiteral("auth/v1/token")), 1);
}

// No backend answers: every request line says so, and the check still ends with 0.
TEST(RelayCheck, WithoutAnAnswerEveryRequestIsUnreachable)
{
    QProcessEnvironment environment;
    // Nothing listens on the discard port of this machine.
    environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
    const auto run = runParlio({QStringLiteral("--relaytest")}, environment);
    EXPECT_EQ(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    // One "injoignable" for each of the four requests the check sends, the three relay posts and
    // the login.
    EXPECT_EQ(out.count(QStringLiteral(" : injoignable (")), 4) << out.toStdString();
}

} // namespace
