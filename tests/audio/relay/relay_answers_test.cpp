// How the relay's answers are read: the status table, the timed segments, and what the
// client does on a refused token, a closed port or a slow relay.
#include "relay_fixture.h"

#include "audio_files.h"

#include "fakes/chunked_answer.h"
#include "support/peak_memory.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>

#include <functional>
#include <optional>

using fakes::FakeRelay;
using std::chrono::seconds;

namespace {

using Kind = RelayFailure::Kind;
using std::chrono::milliseconds;

// Any 2xx status, including 201 and 204, is read as a success, so its body must be an object whose
// texte is a string; anything else is unreadableAnswer. A 502 from groq follows its statut only
// when it is an integer 429 or 413. The named erreur codes count only under their own status, so
// the same code under another status falls back to service(status).
TEST(RelayDecode, EveryStatusMapsToItsFailure)
{
    struct Case {
        int status;
        QByteArray body;
        RelayFailure expected;
    };
    const QList<Case> cases{
        // A success that carries no text is a service that answered something unreadable,
        // not one that did not answer.
        {200, "not json", RelayFailure::unreadableAnswer()},
        {200, "", RelayFailure::unreadableAnswer()},
        {200, "{}", RelayFailure::unreadableAnswer()},
        {200, R"({"texte": 12})", RelayFailure::unreadableAnswer()},
        {200, R"({"texte": null})", RelayFailure::unreadableAnswer()},
        {200, R"({"texte": ["Bonjour"]})", RelayFailure::unreadableAnswer()},
        {200, R"({"text": "Bonjour"})", RelayFailure::unreadableAnswer()},
        {204, R"(["texte"])", RelayFailure::unreadableAnswer()},
        {413, "", RelayFailure::tooLong()},
        {429, R"({"erreur": "x"})", RelayFailure::busy()},
        {502, R"({"erreur": "groq", "statut": 429})", RelayFailure::busy()},
        {502, R"({"erreur": "groq", "statut": 413})", RelayFailure::tooLong()},
        {502, R"({"erreur": "groq", "statut": 500})", RelayFailure::service(502)},
        {502, R"({"erreur": "groq"})", RelayFailure::service(502)},
        {502, R"({"erreur": "groq", "statut": "429"})", RelayFailure::service(502)},
        {502, R"({"erreur": "autre", "statut": 429})", RelayFailure::service(502)},
        {401, "", RelayFailure::notConnected()},
        {403, "", RelayFailure::notConnected()},
        {403, R"({"erreur": "non_connecte"})", RelayFailure::notConnected()},
        {403, R"({"erreur": "plafond_jour"})", RelayFailure::dailyLimit()},
        {403, R"({"erreur": "interdit"})", RelayFailure::service(403)},
        {500, R"({"erreur": "plafond_jour"})", RelayFailure::service(500)},
        {0, "", RelayFailure::service(0)},
        {503, "", RelayFailure::service(503)},
        {503, R"({"erreur": "autre"})", RelayFailure::service(503)},
        {503, R"({"erreur": "modele_absent"})", RelayFailure::local(RelayFailure::LocalCause::NoModel)},
        {503, R"({"erreur": "modele_en_chargement"})",
            RelayFailure::local(RelayFailure::LocalCause::ModelLoading)},
        {503, R"({"erreur": "modele_illisible"})",
            RelayFailure::local(RelayFailure::LocalCause::ModelUnreadable)},
        {503, R"({"erreur": "occupe"})", RelayFailure::local(RelayFailure::LocalCause::Busy)},
        {500, R"({"erreur": "modele_absent"})", RelayFailure::service(500)},
        {501, R"({"erreur": "service_heberge", "texte": "euh bonjour"})", RelayFailure::hostedOnly()},
        {501, R"({"erreur": "autre"})", RelayFailure::service(501)},
        {500, R"({"erreur": "service_heberge"})", RelayFailure::service(500)},
        {500, R"({"erreur": "moteur", "message": "Transcription interrompue."})",
            RelayFailure::local(RelayFailure::LocalCause::EngineFailed)},
        {503, R"({"erreur": "moteur"})", RelayFailure::service(503)},
    };
    for (const Case &c : cases) {
        // The status and body are streamed into each assertion because a single loop covers every
        // case. ASSERT_FALSE stops before failure() is read from a result that succeeded.
        const auto decoded = Relay::decode(c.status, c.body);
        ASSERT_FALSE(decoded.ok()) << c.status << " " << c.body.toStdString();
        EXPECT_EQ(decoded.failure(), c.expected) << c.status << " " << c.body.toStdString();
    }
    // A success with extra keys still yields its texte, and 201 counts as a success just as 200
    // does.
    const auto text = Relay::decode(201, R"({"texte": "Bonjour", "autre": 1})");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), QStringLiteral("Bonjour"));
}

// Each failure kind has a fixed message. Only service failures carry their status, including 0,
// the value that an unreadable file produces further down.
TEST(RelayDecode, FailuresSayTheirFrenchMessage)
{
    const QList<std::pair<RelayFailure, QString>> cases{
        {RelayFailure::service(502), QStringLiteral("Le service n'a pas répondu (502)")},
        {RelayFailure::service(0), QStringLiteral("Le service n'a pas répondu (0)")},
        {RelayFailure::notConnected(), QStringLiteral("Connecte-toi à Parlio")},
        {RelayFailure::dailyLimit(), QStringLiteral("Limite du jour atteinte")},
        {RelayFailure::busy(), QStringLiteral("Trop de demandes, réessaie dans un instant")},
        {RelayFailure::tooLong(), QStringLiteral("Trop long pour être envoyé")},
        {RelayFailure::offline(), QStringLiteral("Pas de connexion")},
        {RelayFailure::unreadableAnswer(), QStringLiteral("Réponse illisible du service")},
        {RelayFailure::oversizedAnswer(), QStringLiteral("Réponse trop longue du service")},
        {RelayFailure::local(RelayFailure::LocalCause::NoModel),
            QStringLiteral("Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans "
                           "les réglages")},
        {RelayFailure::local(RelayFailure::LocalCause::ModelLoading),
            QStringLiteral("Le modèle de transcription se charge : réessaie dans un instant")},
        {RelayFailure::local(RelayFailure::LocalCause::ModelUnreadable),
            QStringLiteral("Modèle de transcription illisible : désactive puis réactive « Transcrire sur cet "
                           "ordinateur » dans les réglages")},
        {RelayFailure::local(RelayFailure::LocalCause::Busy),
            QStringLiteral(
                "Une autre transcription est en cours sur cet ordinateur : réessaie dans un instant")},
        {RelayFailure::local(RelayFailure::LocalCause::EngineFailed),
            QStringLiteral("Le moteur de transcription de cet ordinateur a échoué : réessaie")},
        {RelayFailure::hostedOnly(),
            QStringLiteral("Les commandes vocales demandent le service hébergé : le service local de cet "
                           "ordinateur ne les fait pas")},
    };
    for (const auto &[failure, message] : cases)
        EXPECT_EQ(failure.message(), message);
}

// An answer that came tells the practice take what was wrong with it; checking the network
// would not help.
TEST(RelayDecode, PracticeTakeNamesAnAnswerThatCameButCouldNotBeUsed)
{
    // For answer failures, practiceMessage puts a common opening before the failure's own message
    // and ends it with a period. Offline instead gives advice to check the connection.
    EXPECT_EQ(RelayFailure::unreadableAnswer().practiceMessage(),
        QStringLiteral("Ça n'a pas marché. Réponse illisible du service."));
    EXPECT_EQ(RelayFailure::oversizedAnswer().practiceMessage(),
        QStringLiteral("Ça n'a pas marché. Réponse trop longue du service."));
    EXPECT_EQ(RelayFailure::offline().practiceMessage(),
        QStringLiteral("Ça n'a pas marché. Vérifie ta connexion à internet, puis réessaie."));
}

TEST(RelaySegments, TimedAnswersAreReadInOrderSkippingIncompleteOnes)
{
    // segments returns nullopt when the body is not an object with a segments array, or when any
    // element of that array is not an object.
    EXPECT_EQ(Relay::segments("not json"), std::nullopt);
    EXPECT_EQ(Relay::segments("{}"), std::nullopt);
    EXPECT_EQ(Relay::segments(R"({"texte": "a"})"), std::nullopt);
    EXPECT_EQ(Relay::segments(R"({"texte": "a", "segments": {}})"), std::nullopt);
    EXPECT_EQ(Relay::segments(R"({"texte": "a", "segments": [1, {"debut": 0, "fin": 1, "texte": "a"}]})"),
        std::nullopt);
    // An empty array gives an empty list, which stays distinct from nullopt.
    EXPECT_EQ(Relay::segments(R"({"texte": "a", "segments": []})"), TranscriptSegments{});
    // The segment without fin is dropped while its neighbours keep their order. A missing field
    // skips one entry, but a non-object entry voids the whole list, as the case just above shows.
    const auto read = Relay::segments(R"({"texte": "a b c", "segments": [
        {"debut": 0, "fin": 1.5, "texte": "a"},
        {"debut": 1.5, "texte": "sans fin"},
        {"debut": 2, "fin": 3.25, "texte": "c"}]})");
    EXPECT_EQ(read, (TranscriptSegments{{0, 1.5, QStringLiteral("a")}, {2, 3.25, QStringLiteral("c")}}));
}

class RelayExchangeTest : public RelayFixture {
protected:
    // The file is named .m4a but holds WAV bytes: 16000 silent frames, one second at the default
    // rate.
    QString file = test_audio::writeWav(QStringLiteral("parlio.m4a"), 16000);
    // Sends a dictation request with language fr and no third argument, and runs it to completion
    // through the fixture. The timeout defaults to five seconds.
    Relay::Result<QString> transcribe(milliseconds timeout = seconds(5))
    {
        return run(Relay::transcribe(file, QStringLiteral("fr"), std::nullopt, timeout));
    }
};

// The queued 401 answers the first post and the standing answer serves the retry. The two
// Authorization headers show the token moving from A1 to A2 after the refusal.
TEST_F(RelayExchangeTest, RefusedTokenIsRenewedOnceAndTheSecondAttemptAnswers)
{
    relay->queue(FakeRelay::failure(401));
    relay->answer(FakeRelay::text(QStringLiteral("Bonjour")));
    const auto text = transcribe();
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), QStringLiteral("Bonjour"));
    const auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].header("Authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(posts[1].header("Authorization"), QByteArrayLiteral("Bearer A2"));
    // The same form, under a new boundary.
    EXPECT_NE(posts[0].header("Content-Type"), posts[1].header("Content-Type"));
    // normalisedBody lets the two bodies compare equal despite their different multipart
    // boundaries.
    EXPECT_EQ(FakeRelay::normalisedBody(posts[0]), FakeRelay::normalisedBody(posts[1]));
}

// Every post is refused here, yet the client sends exactly two: one renewal, then the notConnected
// failure stands.
TEST_F(RelayExchangeTest, SecondRefusalIsFinal)
{
    relay->answer(FakeRelay::failure(403, QStringLiteral("non_connecte")));
    EXPECT_EQ(transcribe().failure(), RelayFailure::notConnected());
    EXPECT_EQ(relay->posts().size(), 2);
}

// plafond_jour is also a 403, but it ends after a single post, with no token renewal.
TEST_F(RelayExchangeTest, DailyLimitIsNotRetried)
{
    relay->answer(FakeRelay::failure(403, QStringLiteral("plafond_jour")));
    EXPECT_EQ(transcribe().failure(), RelayFailure::dailyLimit());
    EXPECT_EQ(relay->posts().size(), 1);
}

TEST_F(RelayExchangeTest, TextRequestsRenewTheirTokenTheSameWay)
{
    relay->queue(FakeRelay::failure(401));
    relay->answer(FakeRelay::text(QStringLiteral("ok")));
    // ask takes a five-field request. The last two fields stay empty here, unlike the memory test
    // below, which passes true and medium.
    const auto answer = run(Relay::ask(
        {QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("fort"), std::nullopt, std::nullopt},
        seconds(5)));
    ASSERT_TRUE(answer.ok());
    ASSERT_EQ(relay->posts().size(), 2);
    EXPECT_EQ(relay->posts()[1].header("Authorization"), QByteArrayLiteral("Bearer A2"));
}

// Once signed out, both kinds of request fail locally, and even an empty ask request reaches the
// token check first, so nothing is posted.
TEST_F(RelayExchangeTest, SignedOutFailsBeforeSending)
{
    relay->signOut();
    EXPECT_EQ(transcribe().failure(), RelayFailure::notConnected());
    EXPECT_EQ(run(Relay::ask({}, seconds(5))).failure(), RelayFailure::notConnected());
    EXPECT_TRUE(relay->posts().isEmpty());
}

TEST_F(RelayExchangeTest, UnreadableFileFailsBeforeSending)
{
    // A missing file maps to service(0), the same value that decode gives for status 0. The
    // server's requests() list stays empty, so nothing was sent.
    file = QStringLiteral("/nonexistent/parlio.m4a");
    EXPECT_EQ(transcribe().failure(), RelayFailure::service(0));
    EXPECT_EQ(run(Relay::transcribeDetailed(file, std::nullopt, std::nullopt, seconds(5))).failure(),
        RelayFailure::service(0));
    EXPECT_TRUE(relay->server.requests().isEmpty());
}

TEST_F(RelayExchangeTest, ClosedPortIsOffline)
{
    // Listening and then closing yields a local port that is free at that moment. The refused
    // connection must be reported as offline, not as a service status.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    Backend::configure(
        {QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port)), "publishable-test-key"});
    EXPECT_EQ(transcribe().failure(), RelayFailure::offline());
}

TEST_F(RelayExchangeTest, ACutOffOrOversizedAnswerIsAFailureNeverAText)
{
    fakes::ScriptedAnswer cut = FakeRelay::text(QStringLiteral("abc"));
    // The announced length is larger than the short body actually sent, so the answer ends early
    // and counts as unreadable.
    cut.announcedLength = 1000;
    // Five mebibytes of text must exceed the client's limit on an answer's size, since the
    // expected failure is oversizedAnswer.
    fakes::ScriptedAnswer huge = FakeRelay::text(QString(5 * 1024 * 1024, u'a'));
    fakes::ScriptedAnswer endless = FakeRelay::text(QStringLiteral("abc"));
    // The body opens a JSON string that never closes, and the stream then returns 64 KiB of
    // letters whatever offset it is given. The answer only stops when the client stops reading.
    endless.body = R"({"texte":")";
    endless.stream = [](qint64) { return QByteArray(64 * 1024, 'a'); };
    const struct {
        const char *what;
        fakes::ScriptedAnswer answer;
        RelayFailure failure;
    } cases[] = {{"cut off", cut, RelayFailure::unreadableAnswer()},
        {"too large", huge, RelayFailure::oversizedAnswer()},
        {"without end", endless, RelayFailure::oversizedAnswer()}};
    for (const auto &one : cases) {
        // Each case replaces the standing answer before its own request, so the cases do not
        // affect one another.
        relay->answer(one.answer);
        EXPECT_EQ(transcribe().failure(), one.failure) << one.what;
    }
    // A whole answer still reads as before.
    relay->answer(FakeRelay::text(QStringLiteral("abc")));
    EXPECT_EQ(transcribe().value(), QStringLiteral("abc"));
}

// A relay that streams a gigabyte in chunks, never saying its length, is refused as soon as the
// answer passes what any answer can be, and the answer is never held: the process's peak
// memory barely moves.
TEST_F(RelayExchangeTest, AnEndlessAnswerWithoutALengthIsRefusedWithoutHoldingIt)
{
    // A first exchange of each kind loads what any exchange needs (the audio reader, the
    // network's thread), so that only the answer is measured below.
    relay->queue(FakeRelay::text(QStringLiteral("prêt")));
    // Two replies are queued, one for each warm-up exchange, before the endless answer becomes the
    // standing one.
    relay->queue(FakeRelay::text(QStringLiteral("prêt")));
    ASSERT_TRUE(transcribe().ok());
    ASSERT_TRUE(run(Relay::ask({QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("fort"), true,
                                   QStringLiteral("medium")},
                        seconds(5)))
                    .ok());
    relay->answer(fakes::chunkedAnswer(R"({"texte":")", fakes::gigabyte));
    const struct {
        const char *what;
        std::function<Relay::Result<QString>()> request;
    } cases[] = {
        {"dictation", [this] { return transcribe(seconds(60)); }},
        {"text request",
            [this] {
                return run(Relay::ask({QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("fort"), true,
                                          QStringLiteral("medium")},
                    seconds(60)));
            }},
    };
    for (const auto &c : cases) {
        std::optional<Relay::Result<QString>> answer;
        // growthWhile records the peak-memory growth while the request runs, labelled for the
        // report. The result lands in an optional because it is built inside the measured lambda.
        const std::optional<qint64> growth = test_support::PeakMemory::growthWhile(
            [&] { answer.emplace(c.request()); }, std::string("peak_growth_bytes, ") + c.what);
        // ASSERT_NO_FATAL_FAILURE stops the loop if the memory check itself failed fatally, before
        // answer is read.
        ASSERT_NO_FATAL_FAILURE(test_support::expectRefusedAnswerHeldLittle(growth, c.what));
        ASSERT_FALSE(answer->ok()) << c.what;
        EXPECT_EQ(answer->failure(), RelayFailure::oversizedAnswer()) << c.what;
    }
}

TEST_F(RelayExchangeTest, TheCallersTimeLimitIsHonoured)
{
    // A first exchange fetches the token, so that only the late answer is timed below.
    relay->queue(FakeRelay::text(QStringLiteral("à l'heure")));
    // The queued reply is used up here, so the delayed answer set next is the only one left.
    ASSERT_TRUE(transcribe().ok());
    // The answer would come after 30 s: giving up within 3 s is the caller's 0.3 s at work,
    // even on a loaded machine.
    relay->answer(FakeRelay::text(QStringLiteral("trop tard"), seconds(30)));
    QElapsedTimer elapsed;
    elapsed.start();
    // A timeout is reported as offline, the same failure as a closed port. The 3000 ms bound
    // leaves ten times the 300 ms limit as slack.
    EXPECT_EQ(transcribe(milliseconds(300)).failure(), RelayFailure::offline());
    EXPECT_LT(elapsed.elapsed(), 3000);
}

TEST_F(RelayExchangeTest, TimedTranscriptCarriesItsSegmentsOrNone)
{
    // Two queued replies are used in order: the first carries segments, the second only text.
    relay->queue(FakeRelay::timed(QStringLiteral("un deux"),
        QJsonArray{QJsonObject{{QStringLiteral("debut"), 0}, {QStringLiteral("fin"), 1},
                       {QStringLiteral("texte"), QStringLiteral("un")}},
            QJsonObject{{QStringLiteral("debut"), 1}, {QStringLiteral("fin"), 2},
                {QStringLiteral("texte"), QStringLiteral("deux")}}}));
    relay->queue(FakeRelay::text(QStringLiteral("sans horodatage")));
    const auto timed = run(Relay::transcribeDetailed(file, std::nullopt, std::nullopt, seconds(5)));
    ASSERT_TRUE(timed.ok());
    EXPECT_EQ(timed->text, QStringLiteral("un deux"));
    EXPECT_EQ(
        timed->segments, (TranscriptSegments{{0, 1, QStringLiteral("un")}, {1, 2, QStringLiteral("deux")}}));
    // transcribeDetailed asks for timing by sending the form field horodatage as 1 on its post.
    EXPECT_EQ(FakeRelay::field(relay->posts()[0], QStringLiteral("horodatage")), QByteArrayLiteral("1"));

    const auto plain = run(Relay::transcribeDetailed(file, std::nullopt, std::nullopt, seconds(5)));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->text, QStringLiteral("sans horodatage"));
    // A plain answer gives segments as nullopt rather than an empty list, as segments() does on a
    // body without a segments array.
    EXPECT_EQ(plain->segments, std::nullopt);
}

// Giving up a timed request: one in flight ends at once as offline, and one given up
// before it was sent never reaches the relay.
TEST_F(RelayExchangeTest, AGivenUpTimedRequestEndsAtOnceAndAnotherIsNeverSent)
{
    // While the server is held, the first request is still pending when abort is called after its
    // post has arrived.
    relay->server.hold();
    auto abort = std::make_shared<BackendAbort>();
    std::optional<Relay::Result<RelayTranscript>> result;
    // The coroutine writes its outcome through a pointer so the test can poll result while the
    // event loop drives the task.
    auto waiting = [](QString file, std::shared_ptr<BackendAbort> abort,
                       std::optional<Relay::Result<RelayTranscript>> *out) -> QCoro::Task<> {
        out->emplace(
            co_await Relay::transcribeDetailed(file, std::nullopt, std::nullopt, seconds(30), abort));
    };
    QCoro::Task<> running = waiting(file, abort, &result);
    ASSERT_TRUE(relay->waitForPosts(1));
    QElapsedTimer elapsed;
    elapsed.start();
    abort->abort();
    // Events are pumped in 50 ms slices for up to three seconds, and the aborted request must end
    // within that window.
    while (!result && elapsed.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->failure(), RelayFailure::offline());
    // Releasing the server clears the held exchange before the request list is emptied for the
    // second check.
    relay->server.release();

    relay->server.clearRequests();
    // The same abort object, already triggered, makes a new request fail as offline without
    // posting anything.
    const auto never = run(Relay::transcribeDetailed(file, std::nullopt, std::nullopt, seconds(5), abort));
    EXPECT_EQ(never.failure(), RelayFailure::offline());
    EXPECT_TRUE(relay->posts().isEmpty());
}

class RelayWarmTest : public RelayFixture {
protected:
    fakes::ManualClock clock;
    // Relay reads time from the manual clock, so the warm-up spacing follows advance() and not
    // real time.
    void SetUp() override { Relay::setClock(&clock); }
    void settle()
    {
        QCoreApplication::processEvents();
        // Runs pending events, then waits up to 300 ms for a count of 99 that these tests never
        // reach. This gives any stray warm-up time to arrive before counting.
        relay->server.waitForRequests(FakeRelay::path, 99, milliseconds(300));
    }
};

// Warm-ups at 10 s and 30 s after the first are dropped, and the one at 31 s goes out, so the gap
// must exceed 30 s.
TEST_F(RelayWarmTest, AtMostOneWarmUpPerThirtySeconds)
{
    Relay::warm();
    ASSERT_TRUE(relay->server.waitForRequests(FakeRelay::path, 1));
    clock.advance(10);
    Relay::warm();
    clock.advance(20); // 30 s after the first: still too soon
    Relay::warm();
    settle();
    EXPECT_EQ(relay->warmUps(), 1);

    clock.advance(1); // 31 s after the first
    Relay::warm();
    ASSERT_TRUE(relay->server.waitForRequests(FakeRelay::path, 2));
    EXPECT_EQ(relay->warmUps(), 2);
    const auto sent = relay->server.requests(FakeRelay::path);
    // The warm-up carries neither key nor token.
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    EXPECT_FALSE(sent[0].hasHeader("apikey"));
    // The warm-up requests are not among posts(), which stays empty.
    EXPECT_TRUE(relay->posts().isEmpty());
}

} // namespace
