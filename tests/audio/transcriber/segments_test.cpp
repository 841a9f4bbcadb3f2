// Timed segments of meeting tracks: the relay with timestamps, the on-device model, and the
// whole file as one segment.
#include "chain_fixture.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <thread>

using fakes::FakeRelay;
using fakes::ScriptedLocalWhisper;
using State = LocalWhisper::State;

namespace {

QJsonObject segment(double start, double end, const QString &text)
{
    return {{QStringLiteral("debut"), start}, {QStringLiteral("fin"), end}, {QStringLiteral("texte"), text}};
}

const TranscriptSegments modelSegments{{0, 1.5, QStringLiteral("du modèle")}};

class SegmentsTest : public ChainFixture {
protected:
    Transcriber::Result<TranscriptSegments> segments(
        const QString &file, std::optional<QString> language = std::nullopt)
    {
        return run(Transcriber::segments(file, language, &model));
    }
    static QString relayFailed(const QString &why)
    {
        return QStringLiteral("Parlio : relais en échec pour la réunion (") + why
            + QStringLiteral("), essai sur l'ordinateur");
    }
    const QString noTimestamps
        = QStringLiteral("Parlio : relais sans horodatage, réunion transcrite sur l'ordinateur");
};

TEST_F(SegmentsTest, RelaySegmentsWithoutEmptyOrInventedOnes)
{
    relay->answer(FakeRelay::timed(QStringLiteral("tout"),
        QJsonArray{segment(0, 2, QStringLiteral(" Bonjour")), segment(2, 3, QString()),
            segment(3, 4, QStringLiteral("Sous-titres réalisés par Amara.org")),
            segment(4, 6.5, QStringLiteral("à tous "))}));
    const auto result = segments(take(7), QStringLiteral("fr"));
    ASSERT_TRUE(result.ok()) << result.failure().message().toStdString();
    EXPECT_EQ(result.value(),
        (TranscriptSegments{{0, 2, QStringLiteral(" Bonjour")}, {4, 6.5, QStringLiteral("à tous ")}}));
    const auto sent = relay->posts().value(0);
    EXPECT_EQ(FakeRelay::field(sent, QStringLiteral("horodatage")), QByteArrayLiteral("1"));
    EXPECT_EQ(FakeRelay::field(sent, QStringLiteral("langue")), QByteArrayLiteral("fr"));
    EXPECT_TRUE(model.segmented.isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(SegmentsTest, NoScreenNamesInAMeetingsVocabulary)
{
    Transcriber::setScreenNames({QStringLiteral("Basile")});
    relay->answer(FakeRelay::timed(QStringLiteral("a"), QJsonArray{segment(0, 1, QStringLiteral("a"))}));
    ASSERT_TRUE(segments(take()).ok());
    EXPECT_EQ(FakeRelay::field(relay->posts().value(0), QStringLiteral("vocabulaire")),
        QByteArrayLiteral("Nimbo, Parlio, Lustrin"));
    EXPECT_FALSE(relay->posts().value(0).body.contains("langue"));
}

TEST_F(SegmentsTest, AnswerWithoutTimestampsGoesToTheModel)
{
    relay->answer(FakeRelay::text(QStringLiteral("sans horodatage")));
    model.answerSegments(modelSegments);
    const auto result = segments(take(), QStringLiteral("fr"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), modelSegments);
    EXPECT_EQ(model.languages, (QList<std::optional<QString>>{QStringLiteral("fr")}));
    EXPECT_EQ(model.background, QList<bool>{false});
    EXPECT_EQ(logLines(), QStringList{noTimestamps});
}

TEST_F(SegmentsTest, TextWithAnEmptySegmentListIsNotAnEmptyTrack)
{
    // The relay heard words but timed none of them: they must not vanish.
    model.setState(State::Failed);
    relay->queue(FakeRelay::timed(QStringLiteral("Des mots sans temps"), QJsonArray{}));
    relay->answer(FakeRelay::text(QStringLiteral("Des mots sans temps")));
    const QString file = take(2.5);
    const auto result = segments(file);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), (TranscriptSegments{{0, 2.5, QStringLiteral("Des mots sans temps")}}));
    EXPECT_EQ(relay->posts().size(), 2);
    EXPECT_EQ(logLines(), QStringList{noTimestamps});

    // Nothing heard and nothing timed is a valid, empty track.
    relay->server.clearRequests();
    relay->queue(FakeRelay::timed(QString(), QJsonArray{}));
    const auto silent = segments(file);
    ASSERT_TRUE(silent.ok());
    EXPECT_TRUE(silent.value().isEmpty());
    EXPECT_EQ(relay->posts().size(), 1);
}

TEST_F(SegmentsTest, ModelFailingAfterTheRelayGivesOneWholeFileSegment)
{
    relay->queue(FakeRelay::failure(500));
    relay->answer(FakeRelay::text(QStringLiteral("  Tout le fichier ")));
    model.answerSegments(ScriptedLocalWhisper::engineFailure(QStringLiteral("panne")));
    const auto result = segments(take(3.25));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), (TranscriptSegments{{0, 3.25, QStringLiteral("Tout le fichier")}}));
    EXPECT_EQ(logLines(),
        (QStringList{relayFailed(QStringLiteral("Le service n'a pas répondu (500)")),
            QStringLiteral("Parlio : transcription locale de réunion en échec (panne)")}));
    EXPECT_FALSE(relay->posts().value(1).body.contains("horodatage"));
}

TEST_F(SegmentsTest, LocalSettingUsesTheModelAloneOrFailsWithoutSendingAnything)
{
    setLocalTranscription(true);
    model.answerSegments(modelSegments);
    const auto heard = segments(take());
    ASSERT_TRUE(heard.ok());
    EXPECT_EQ(heard.value(), modelSegments);

    fakes::ScriptedLocalWhisper failing;
    failing.answerSegments(ScriptedLocalWhisper::engineFailure(QStringLiteral("panne")));
    const auto failed = run(Transcriber::segments(take(), std::nullopt, &failing));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().chain(), TranscriberFailure::localFailed());
    EXPECT_TRUE(relay->server.requests().isEmpty());
}

TEST_F(SegmentsTest, ModelNotReadyInTimeGivesTheRelaysPlainTranscript)
{
    setLocalTranscription(true);
    Transcriber::setModelWait(std::chrono::milliseconds(200));
    model.setState(State::Downloading);
    relay->answer(FakeRelay::text(QStringLiteral("Tout")));
    const auto result = segments(take(2));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), (TranscriptSegments{{0, 2, QStringLiteral("Tout")}}));
    EXPECT_TRUE(model.segmented.isEmpty());
    ASSERT_EQ(relay->posts().size(), 1);
    EXPECT_FALSE(relay->posts()[0].body.contains("horodatage"));

    // Unsupported or failed models are not waited for.
    Transcriber::setModelWait(std::chrono::seconds(60));
    model.setState(State::Unsupported);
    EXPECT_TRUE(segments(take(2)).ok());
}

// A model that waits, with no copy on disk, is started by nobody: the chain does not wait for
// it (the production wait stands) and does not start a download of its own.
TEST_F(SegmentsTest, AWaitingModelWithoutACopyOnDiskIsNeitherWaitedForNorStarted)
{
    struct Case {
        const char *what;
        bool local;
    };
    for (const Case c : {Case{"local transcription off", false}, Case{"local transcription on", true}}) {
        SCOPED_TRACE(c.what);
        setLocalTranscription(c.local);
        relay->server.clearRequests();
        fakes::ScriptedLocalWhisper waiting(State::Waiting);
        // Off, the timed request is tried first and fails; on, the relay is not tried first.
        if (!c.local)
            relay->queue(FakeRelay::failure(500));
        relay->answer(FakeRelay::text(QStringLiteral("Tout")));
        // Waited for at most 5 s, so that a wait on the model shows as a failure, not a hang.
        std::optional<Transcriber::Result<TranscriptSegments>> answer;
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QCoro::connect(Transcriber::segments(take(2), std::nullopt, &waiting), &loop,
            [&](Transcriber::Result<TranscriptSegments> got) {
                answer.emplace(std::move(got));
                loop.quit();
            });
        if (!answer)
            loop.exec();
        ASSERT_TRUE(answer) << "still waiting after 5 s";
        const auto &result = *answer;
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), (TranscriptSegments{{0, 2, QStringLiteral("Tout")}}));
        EXPECT_TRUE(waiting.segmented.isEmpty());
        EXPECT_EQ(waiting.state(), State::Waiting);
    }
}

TEST_F(SegmentsTest, ModelThatBecomesReadyWhileWaitedForIsUsed)
{
    setLocalTranscription(true);
    model.setState(State::Loading);
    model.answerSegments(modelSegments);
    QTimer::singleShot(100, &model, [this] { model.setState(State::Ready); });
    const auto result = segments(take());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), modelSegments);
    EXPECT_TRUE(relay->server.requests().isEmpty());
}

// The model's state changes 1 ms before the wait's deadline while the thread is busy past
// both, so that the change and the deadline come in one turn of the event loop: the wait ends
// once, on what the state then is, and nothing of it runs after it has ended (a sanitizer
// build reports a wait that is resumed once it is gone).
TEST_F(SegmentsTest, StateChangeAndDeadlineInOneTurnEndTheModelWaitOnce)
{
    struct Case {
        const char *what;
        State next;
        bool modelUsed;
    };
    const Case cases[] = {
        {"ready at the last moment", State::Ready, true},
        {"still loading", State::Loading, false},
    };
    setLocalTranscription(true);
    constexpr std::chrono::milliseconds wait(20); // a precise timer: no coarse rounding
    Transcriber::setModelWait(wait);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        relay->server.clearRequests();
        model.segmented.clear();
        model.setState(State::Downloading);
        model.answerSegments(modelSegments);
        relay->answer(FakeRelay::text(QStringLiteral("Tout")));
        const QString file = take(2);
        QTimer::singleShot(wait - std::chrono::milliseconds(1), Qt::PreciseTimer, &model,
            [this, next = c.next] { model.setState(next); });
        // Posted before any timer is due, and over only once both are.
        QMetaObject::invokeMethod(
            &model, [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }, Qt::QueuedConnection);
        const auto result = segments(file);
        ASSERT_TRUE(result.ok());
        if (c.modelUsed) {
            EXPECT_EQ(result.value(), modelSegments);
            EXPECT_TRUE(relay->server.requests().isEmpty());
        } else {
            EXPECT_EQ(result.value(), (TranscriptSegments{{0, 2, QStringLiteral("Tout")}}));
            EXPECT_TRUE(model.segmented.isEmpty());
        }
        // Whatever the wait left behind runs now.
        QEventLoop settle;
        QTimer::singleShot(50, &settle, &QEventLoop::quit);
        settle.exec();
    }
}

TEST_F(SegmentsTest, UnreadableFileTriesTheModelThenFailsAsTheRelayDoes)
{
    model.answerSegments(ScriptedLocalWhisper::engineFailure(QStringLiteral("illisible")));
    const auto result = segments(QStringLiteral("/nonexistent/piste.m4a"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().relay(), RelayFailure::service(0));
    EXPECT_EQ(model.segmented.size(), 1);
    EXPECT_EQ(logLines().value(0), relayFailed(QStringLiteral("Le service n'a pas répondu (0)")));
    EXPECT_TRUE(relay->server.requests().isEmpty());
}

TEST_F(SegmentsTest, PlainTranscriptThatIsOnlyACreditIsEmpty)
{
    model.setState(State::Failed);
    relay->queue(FakeRelay::failure(429));
    relay->answer(FakeRelay::text(QStringLiteral("Merci d'avoir regardé.")));
    const auto result = segments(take());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.failure().isEmpty());
}

} // namespace
