// The summary's request as the relay receives it, and the relay's refusals as the summary
// sees them.
#include "audio/relay/relay_fixture.h"

#include "account/device.h"
#include "fakes/chunked_answer.h"
#include "meeting/meeting_processor.h"
#include "support/peak_memory.h"

#include <QJsonObject>

#include <optional>

namespace {

using fakes::FakeRelay;

// The fixture provides `relay`, a fake whose answers the tests set and whose received posts they
// read back, and `run`, which carries each ask through to its result.
class SummaryRelayTest : public RelayFixture { };

TEST_F(SummaryRelayTest, AJsonRequestForTheStrongModelWithTheBearerToken)
{
    // The relay's text comes back as the answer's value unchanged, still a JSON string for
    // `complete` to parse later.
    relay->answer(FakeRelay::text(QStringLiteral(R"({"titre":"x"})")));
    const auto answer
        = run(MeetingProcessor::relayAsk(QStringLiteral("Consignes"), QStringLiteral("[00:01] Toi : oui")));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), QStringLiteral(R"({"titre":"x"})"));
    const auto posts = relay->posts();
    // A single post: a first attempt that succeeds is not followed by another.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].path, QStringLiteral("/functions/v1/nimbo-ia"));
    EXPECT_EQ(posts[0].header("Authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(posts[0].header("Content-Type"), QByteArrayLiteral("application/json"));
    // Comparing whole objects means any missing or extra key fails the test. The instructions
    // travel under "system" and the transcript under "texte", with the strong model, JSON output
    // and medium effort. `Device::hash()` is computed here, so the test holds on any machine.
    const QJsonObject expected{
        {QStringLiteral("app"), QStringLiteral("parlio")},
        {QStringLiteral("device_hash"), Device::hash()},
        {QStringLiteral("system"), QStringLiteral("Consignes")},
        {QStringLiteral("texte"), QStringLiteral("[00:01] Toi : oui")},
        {QStringLiteral("modele"), QStringLiteral("fort")},
        {QStringLiteral("json"), true},
        {QStringLiteral("effort"), QStringLiteral("medium")},
    };
    EXPECT_EQ(posts[0].json(), expected);
}

TEST_F(SummaryRelayTest, ARefusedTokenIsRenewedOnce)
{
    // The queued 401 answers only the first post; the retry gets the standing answer set next.
    relay->queue(FakeRelay::failure(401));
    relay->answer(FakeRelay::text(QStringLiteral("{}")));
    ASSERT_TRUE(run(MeetingProcessor::relayAsk(QStringLiteral("s"), QStringLiteral("t"))).ok());
    const auto posts = relay->posts();
    // Two posts: the refused one with token A1, then one retry carrying the renewed token A2.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].header("Authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(posts[1].header("Authorization"), QByteArrayLiteral("Bearer A2"));
}

TEST_F(SummaryRelayTest, RefusalsBecomeTheSummarysFailures)
{
    // Each case pairs a relay status and its "erreur" code, plus the upstream status when there is
    // one, with the failure the summary must report. For a 502 with "groq", the upstream status
    // decides: 429 becomes busy, 413 becomes tooLong. A 200 without the text is a failure too.
    const struct {
        const char *what;
        int status;
        QString erreur;
        std::optional<int> statut;
        RelayFailure failure;
    } cases[] = {
        {"daily limit", 403, QStringLiteral("plafond_jour"), std::nullopt, RelayFailure::dailyLimit()},
        {"busy upstream", 502, QStringLiteral("groq"), 429, RelayFailure::busy()},
        {"too long upstream", 502, QStringLiteral("groq"), 413, RelayFailure::tooLong()},
        {"a success without the text", 200, QStringLiteral("inattendu"), std::nullopt,
            RelayFailure::unreadableAnswer()},
    };
    // `answer` replaces the standing answer on each pass, so each ask meets only its own case's
    // refusal.
    for (const auto &c : cases) {
        relay->answer(FakeRelay::failure(c.status, c.erreur, c.statut));
        const auto answer = run(MeetingProcessor::relayAsk(QStringLiteral("s"), QStringLiteral("t")));
        ASSERT_FALSE(answer.ok()) << c.what;
        EXPECT_EQ(answer.failure(), c.failure) << c.what;
    }
}

// A summary's answer streamed without end and without a length is refused as it arrives,
// never held, and the meeting says its summary could not be written.
TEST_F(SummaryRelayTest, AnEndlessAnswerIsRefusedWithoutHoldingItAndTheMeetingFails)
{
    // A first request opens what every request needs, so that only the answer is measured.
    relay->queue(FakeRelay::text(QStringLiteral(R"({"titre":"x"})")));
    // Its answer is queued, so this ask consumes it, and the chunked answer set next serves only
    // the measured ask.
    ASSERT_TRUE(run(MeetingProcessor::relayAsk(QStringLiteral("s"), QStringLiteral("t"))).ok());
    // The stream opens a JSON text field, then runs on for a gigabyte without ever closing it.
    // Only a cap on size can end it.
    relay->answer(fakes::chunkedAnswer(R"({"texte":"{\"titre\":\")", fakes::gigabyte));

    // This is an optional because the result is only created inside the lambda; `emplace` needs no
    // default Result.
    std::optional<Relay::Result<QString>> answer;
    const std::optional<qint64> growth = test_support::PeakMemory::growthWhile(
        [&] { answer.emplace(run(MeetingProcessor::relayAsk(QStringLiteral("s"), QStringLiteral("t")))); });
    // The helper judges the memory growth; ASSERT_NO_FATAL_FAILURE stops the test if its own
    // assertions fail.
    ASSERT_NO_FATAL_FAILURE(test_support::expectRefusedAnswerHeldLittle(growth));
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->failure(), RelayFailure::oversizedAnswer());

    Meeting meeting;
    // An oversized answer reaches `complete` the same way every relay failure does, and gets the
    // generic note, unlike the daily limit.
    MeetingProcessor::complete(meeting, MeetingProcessor::SummaryOutcome(SummaryFailure{answer->failure()}));
    EXPECT_EQ(meeting.status, meeting_status::failed);
    EXPECT_EQ(meeting.note,
        std::optional<QString>(
            QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie.")));
}

TEST_F(SummaryRelayTest, NobodySignedInSendsNothing)
{
    // Signed out before any ask: the failure is notConnected and no post is recorded, so the check
    // comes before anything is sent.
    relay->signOut();
    const auto answer = run(MeetingProcessor::relayAsk(QStringLiteral("s"), QStringLiteral("t")));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.failure(), RelayFailure::notConnected());
    EXPECT_TRUE(relay->posts().isEmpty());
}

} // namespace
