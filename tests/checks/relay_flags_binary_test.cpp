// The checks that talk to the relay, run as the real program with a signed-in user against
// a backend on 127.0.0.1 scripted like the hosted one. The on-device model's hub is a port
// where nothing listens, so its preparation fails and every transcription goes online.
#include "parlio_process.h"
#include "relay_path.h"
#include "support/printers.h"

#include "fakes/fake_backend.h"

#include "account/session_store.h"
#include "account/stored_session.h"
#include "platform/wav_pcm.h"
#include "store/defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using checks_test::relayPath;
using checks_test::runParlio;
using loopback_http::HttpAnswer;
using loopback_http::HttpRequest;

namespace {

// 16 kHz mono 16-bit WAV: the stand-in voice of the checks, with a half second of quiet
// after `speech` seconds, then `after` seconds more.
void writeSpeechWav(const QString &path, double speech, double pause, double after, float loudness = 0.3f)
{
    // Raw 16-bit samples, appended in order; the WAV header is added at the end.
    QByteArray pcm;
    // Scales a sample in [-1, 1] to 16 bits with rounding, e.g. the default loudness 0.3 peaks at
    // lround(0.3 × 32767) = 9830, and appends its two bytes as they lie in memory.
    const auto add = [&pcm](float sample) {
        const auto value = qint16(std::lround(sample * 32767));
        pcm.append(reinterpret_cast<const char *>(&value), 2);
    };
    // Each part is seconds × 16000 samples, truncated; a step of 0.06 rad per sample gives a tone
    // near 153 Hz (0.06 × 16000 / 2π).
    for (int i = 0; i < int(speech * 16000); ++i)
        add(float(std::sin(i * 0.06)) * loudness);
    for (int i = 0; i < int(pause * 16000); ++i)
        add(0);
    // The second stretch of sound restarts its sine at phase zero after the quiet.
    for (int i = 0; i < int(after * 16000); ++i)
        add(float(std::sin(i * 0.06)) * loudness);
    // Wrapped as 16000 Hz, one channel, around the samples built above.
    const QByteArray wav = platform::wavPcmFile({16000, 1, pcm});
    QFile file(path);
    // An ASSERT in a void helper only returns from the helper; the test itself carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

// Each test gets a stored session that signs the program in, a fake backend scripted like the
// hosted relay, and an environment pointing the program at both.
class RelayFlags : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A session good for an hour, tokens in the file (no keyring on the missing bus).
        StoredSession session{QStringLiteral("A1"), QStringLiteral("R1"),
            QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("ana@example.org"),
            QStringLiteral("u1"), QStringLiteral("Ana")};
        QFile file(SessionStore::file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The session file holds tokens, so it is kept readable and writable by its owner only.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(QJsonDocument(session.toJson(true)).toJson());
        file.close();

        // The answer tells which kind of request arrived: no bearer gets 401, an upload with a
        // "fichier" field gets a transcription, a JSON request whose system prompt mentions "mots"
        // gets a word list, and any other gets a fixed cleaned-up sentence.
        backend.setHandler(relayPath, [](const HttpRequest &request) {
            if (request.bearerToken().isEmpty())
                return HttpAnswer::json(401, QJsonObject{});
            if (request.formFields.count(QStringLiteral("fichier")))
                return HttpAnswer::json(
                    200, QJsonObject{{QStringLiteral("texte"), QStringLiteral("Bonjour tout le monde.")}});
            const QString system = request.json().value(QStringLiteral("system")).toString();
            if (system.contains(QStringLiteral("\"mots\"")))
                return HttpAnswer::json(200,
                    QJsonObject{
                        {QStringLiteral("texte"), QStringLiteral(R"({"mots":["Maxence","ShopNimbo"]})")}});
            return HttpAnswer::json(
                200, QJsonObject{{QStringLiteral("texte"), QStringLiteral("Je te rappelle lundi matin.")}});
        });
        environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), backend.url().toString());
        environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-publique-de-test"));
        // Port 9 has nothing listening, so preparing the on-device model fails and transcription
        // falls to the relay.
        environment.insert(QStringLiteral("PARLIO_MODEL_HUB"), QStringLiteral("http://127.0.0.1:9"));
        // A session bus path that does not exist, so no keyring is reached and the tokens come
        // from the session file written above.
        environment.insert(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/parlio-bus"));
        // Audio files for the test are written under the test's HOME.
        folder = QDir(test_support_home()).filePath(QStringLiteral("sons"));
        QDir().mkpath(folder);
    }

    static QString test_support_home() { return qEnvironmentVariable("HOME"); }

    // Keeps only relay POSTs with a JSON body, the text requests whose system prompt the handler
    // reads.
    QList<HttpRequest> textRequests() const
    {
        QList<HttpRequest> found;
        for (const HttpRequest &request : backend.requests(relayPath)) {
            if (request.method == "POST" && !request.json().isEmpty())
                found.append(request);
        }
        return found;
    }

    fakes::FakeBackend backend;
    QProcessEnvironment environment;
    QString folder;
};

// One line: the relay's answer followed by its time in seconds in brackets, from a single text
// request made with the stored access token.
TEST_F(RelayFlags, TransformtestPrintsTheResultAndItsTime)
{
    const auto run = runParlio(
        {QStringLiteral("--transformtest"), QStringLiteral("traduis en anglais"), QStringLiteral("bonjour")},
        environment);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines().size(), 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.lines().at(0).startsWith(QStringLiteral("Je te rappelle lundi matin. (")))
        << run.out.toStdString();
    EXPECT_TRUE(run.lines().at(0).endsWith(QStringLiteral(" s)")));
    ASSERT_EQ(textRequests().size(), 1);
    EXPECT_EQ(textRequests().at(0).bearerToken(), "A1");
}

TEST_F(RelayFlags, TransformtestSignedOutSaysEchecAndStillEndsWithZero)
{
    // Without the session file the program is signed out; the check prints ÉCHEC but still exits
    // with 0.
    QFile::remove(SessionStore::file());
    const auto run = runParlio(
        {QStringLiteral("--transformtest"), QStringLiteral("traduis en anglais"), QStringLiteral("bonjour")},
        environment);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines().size(), 1);
    EXPECT_TRUE(run.lines().at(0).startsWith(QStringLiteral("ÉCHEC ("))) << run.out.toStdString();
}

// The check runs the three clean-up levels in order and must leave the user's own level in the
// settings as it found it.
TEST_F(RelayFlags, CleantestRunsTheThreeLevelsAndPutsTheUsersLevelBack)
{
    const QString settingsFile
        = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio/settings.json");
    // A level set beforehand, so the check's change and restoration can be seen afterwards.
    store::Defaults(settingsFile).setValue(QStringLiteral("cleanupLevel"), QStringLiteral("medium"));
    const auto run = runParlio({QStringLiteral("--cleantest")}, environment);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("none -> ")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("light -> ")));
    // Only "medium" is compared whole; it carries a trailing space after the relay's sentence.
    EXPECT_EQ(lines.at(2), QStringLiteral("medium -> Je te rappelle lundi matin. "));
    // Read afresh: the check wrote the file in its own process.
    store::Defaults settings(settingsFile);
    EXPECT_EQ(settings.text(QStringLiteral("cleanupLevel")), QStringLiteral("medium"));
}

TEST_F(RelayFlags, SelftestTranscribesOnlineAndCleansUp)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("essai.wav"));
    // Two seconds of tone and no pause: a single take for the relay to transcribe.
    writeSpeechWav(wav, 2, 0, 0);
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("PL_KIND"), QStringLiteral("email"));
    // An empty target on purpose, so no translation goes into the clean-up.
    env.insert(QStringLiteral("PL_TARGET"), QString());
    const auto run = runParlio({QStringLiteral("--selftest"), wav}, env);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_GE(lines.size(), 4) << run.out.toStdString();
    // Counted from the end, so whatever the program prints before its last four lines does not
    // matter.
    EXPECT_TRUE(lines.at(lines.size() - 4).startsWith(QStringLiteral("MOTEUR LOCAL : échec (")))
        << run.out.toStdString();
    EXPECT_EQ(lines.at(lines.size() - 3), QStringLiteral("MOTEUR : Relais Parlio (en ligne)"));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("BRUT (")));
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(QStringLiteral(" s) : Bonjour tout le monde.")));
    // The clean-up line starts with "PROPRE (+", and no "ÉCHEC :" may appear anywhere in the
    // output.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("PROPRE (+")));
    EXPECT_FALSE(run.out.contains("ÉCHEC :"));
}

// PL_TARGET, even empty, wins over the user's translation setting; set, the clean-up
// translates into it.
TEST_F(RelayFlags, SelftestTakesItsTargetFromTheEnvironmentFirst)
{
    const QString settingsFile
        = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio/settings.json");
    store::Defaults(settingsFile).setValue(QStringLiteral("translateTo"), QStringLiteral("de"));
    const QString wav = QDir(folder).filePath(QStringLiteral("essai.wav"));
    writeSpeechWav(wav, 2, 0, 0);
    // The lowercased system prompt of the last text request, or an empty string if none; the
    // backend keeps requests across runs, so "last" is always the latest run's.
    const auto cleanupPrompt = [this] {
        const QList<HttpRequest> requests = textRequests();
        return requests.isEmpty()
            ? QString()
            : requests.last().json().value(QStringLiteral("system")).toString().toLower();
    };

    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("PL_TARGET"), QString());
    ASSERT_EQ(runParlio({QStringLiteral("--selftest"), wav}, env).exitCode, 0);
    // Even empty, PL_TARGET overrides the "de" setting, so the prompt must not mention German.
    EXPECT_FALSE(cleanupPrompt().contains(QStringLiteral("allemand"))) << cleanupPrompt().toStdString();

    env.insert(QStringLiteral("PL_TARGET"), QStringLiteral("en"));
    ASSERT_EQ(runParlio({QStringLiteral("--selftest"), wav}, env).exitCode, 0);
    EXPECT_TRUE(cleanupPrompt().contains(QStringLiteral("anglais"))) << cleanupPrompt().toStdString();

    // With the variable gone, the "de" setting applies again.
    env.remove(QStringLiteral("PL_TARGET"));
    ASSERT_EQ(runParlio({QStringLiteral("--selftest"), wav}, env).exitCode, 0);
    EXPECT_TRUE(cleanupPrompt().contains(QStringLiteral("allemand"))) << cleanupPrompt().toStdString();
}

TEST_F(RelayFlags, NormalizePrintsTheLouderCopyOfAQuietTake)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("faible.wav"));
    // Loudness 0.05 peaks near 1638 (0.05 × 32767), quiet enough for the check to make a louder
    // copy.
    writeSpeechWav(wav, 2, 0, 0, 0.05f);
    const auto run = runParlio({QStringLiteral("--normalize"), wav}, environment);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines().size(), 1) << run.out.toStdString();
    EXPECT_TRUE(run.lines().at(0).endsWith(QStringLiteral("parlio-fort.m4a"))) << run.out.toStdString();
    // The printed line is the path of the louder copy, and that file must exist.
    EXPECT_TRUE(QFileInfo::exists(run.lines().at(0)));
}

// Files are reported in the order given, one JSON line each, including files that do not exist.
TEST_F(RelayFlags, TranscribetestPrintsOneJsonLinePerFileInOrder)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("un.wav"));
    writeSpeechWav(wav, 2, 0, 0);
    const auto run = runParlio(
        {QStringLiteral("--transcribetest"), wav, QDir(folder).filePath(QStringLiteral("absent.m4a"))},
        environment);
    EXPECT_EQ(run.exitCode, 0);
    QStringList json;
    for (const QString &line : run.lines()) {
        // Only lines starting with "{" are the per-file results; other printed lines are skipped.
        if (line.startsWith(u'{'))
            json.append(line);
    }
    ASSERT_EQ(json.size(), 2) << run.out.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(json.at(0).toUtf8()).object();
    // QJsonObject::keys() is sorted, so the comparison is alphabetical, not the printed order.
    EXPECT_EQ(first.keys(),
        QStringList({QStringLiteral("engine"), QStringLiteral("file"), QStringLiteral("seconds"),
            QStringLiteral("text")}));
    EXPECT_EQ(first.value(QStringLiteral("file")).toString(), QStringLiteral("un.wav"));
    EXPECT_EQ(first.value(QStringLiteral("engine")).toString(), QStringLiteral("Relais Parlio (en ligne)"));
    EXPECT_EQ(first.value(QStringLiteral("text")).toString(), QStringLiteral("Bonjour tout le monde."));
    // Two decimals at most.
    EXPECT_TRUE(json.at(0).contains(QRegularExpression(QStringLiteral(R"("seconds":\d+(\.\d{1,2})?[,}])"))))
        << json.at(0).toStdString();
    // A missing file gets an "error" field instead of "engine" and "text", but still has "file"
    // and "seconds".
    const QJsonObject second = QJsonDocument::fromJson(json.at(1).toUtf8()).object();
    EXPECT_EQ(second.keys(),
        QStringList({QStringLiteral("error"), QStringLiteral("file"), QStringLiteral("seconds")}));
    EXPECT_EQ(second.value(QStringLiteral("file")).toString(), QStringLiteral("absent.m4a"));
    EXPECT_EQ(second.value(QStringLiteral("error")).toString(), QStringLiteral("fichier introuvable"));
}

// Ten lines in all; the last two are the relay check and the words from the handler's "mots"
// answer.
TEST_F(RelayFlags, LearntestWithIaReachesTheRelayAndKeepsWhatItSays)
{
    const auto run = runParlio({QStringLiteral("--learntest"), QStringLiteral("--ia")}, environment);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 10) << run.out.toStdString();
    EXPECT_EQ(lines.at(8), QStringLiteral("relais joignable"));
    EXPECT_EQ(lines.at(9), QStringLiteral("IA garde : [\"Maxence\", \"ShopNimbo\"]"));
    EXPECT_FALSE(run.out.contains("ÉCHEC"));
}

TEST_F(RelayFlags, LearntestWithIaRenewsARefusedTokenOnce)
{
    int refused = 0;
    // Replaces the fixture's handler: "A1" is always refused, any other token gets "OK".
    backend.setHandler(relayPath, [&refused](const HttpRequest &request) {
        if (request.bearerToken() == "A1") {
            ++refused;
            return HttpAnswer::json(401, QJsonObject{});
        }
        return HttpAnswer::json(200, QJsonObject{{QStringLiteral("texte"), QStringLiteral("OK")}});
    });
    // The renewal answer gives a new token "A2", which the handler then accepts.
    backend.setAnswer(QStringLiteral("auth/v1/token"),
        HttpAnswer::json(200,
            QJsonObject{{QStringLiteral("access_token"), QStringLiteral("A2")},
                {QStringLiteral("refresh_token"), QStringLiteral("R2")},
                {QStringLiteral("expires_in"), 3600}}));
    const auto run = runParlio({QStringLiteral("--learntest"), QStringLiteral("--ia")}, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.lines().contains(QStringLiteral("relais joignable"))) << run.out.toStdString();
    // At least one refusal and one renewal show the program renewed the token and tried again.
    EXPECT_GE(refused, 1);
    EXPECT_GE(backend.count(QStringLiteral("auth/v1/token")), 1);
}

TEST_F(RelayFlags, StreamliveCutsAtThePauseAndTimesTheTail)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("long.wav"));
    // Speech to 6 s, half a second of quiet, speech to 9 s.
    writeSpeechWav(wav, 6, 0.5, 2.5);
    const auto run = runParlio({QStringLiteral("--streamlive"), wav}, environment);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 11) << run.out.toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("compte connecté : true"));
    EXPECT_EQ(lines.at(1), QStringLiteral("durée : 9.0 s"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("ENTIER : ")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("PAR MORCEAUX (1 + la fin de ")))
        << lines.at(3).toStdString();
    EXPECT_EQ(lines.at(10), QStringLiteral("par morceaux : Bonjour tout le monde. | Bonjour tout le monde."));
    EXPECT_FALSE(run.out.contains("ÉCHEC"));
}

// Shorter than 7 s: no cut is tried, the tail is the whole file.
TEST_F(RelayFlags, StreamliveSendsAShortFileAsItsTailAlone)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("court.wav"));
    // Four seconds: "0 +" pieces and a tail of 4.0 s, giving a single transcription.
    writeSpeechWav(wav, 4, 0, 0);
    const auto run = runParlio({QStringLiteral("--streamlive"), wav}, environment);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 11) << run.out.toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("PAR MORCEAUX (0 + la fin de 4.0 s) : ")))
        << lines.at(3).toStdString();
    EXPECT_EQ(lines.at(10), QStringLiteral("par morceaux : Bonjour tout le monde."));
}

TEST_F(RelayFlags, StreamliveRefusesAnUnreadableFile)
{
    const auto run = runParlio(
        {QStringLiteral("--streamlive"), QDir(folder).filePath(QStringLiteral("absent.wav"))}, environment);
    // Exit 1, and only the account state is printed before "fichier illisible".
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines(),
        QStringList({QStringLiteral("compte connecté : true"), QStringLiteral("fichier illisible")}));
}

} // namespace
