// The streamer against the scripted relay: pieces cut while the take runs, joined in audio
// order whatever order the relay answers in, the tail rule, failures and clean-up.
#include "audio/relay/relay.h"
#include "audio/streamer.h"

#include "../transcriber/chain_fixture.h"
#include "take_signal.h"

#include "platform/folders.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QDir>
#include <QElapsedTimer>

#include <memory>

using test_audio::TakeSignal;

namespace {

using fakes::FakeRelay;
using std::chrono::milliseconds;

// The take is shared between the fixture and the reader's lambda, so samples recorded after
// start() are visible to the streamer. relay and run come from ChainFixture.
class StreamerTest : public ChainFixture {
protected:
    // The take as the recorder would hand it out: whatever has been "recorded" so far.
    std::shared_ptr<std::vector<float>> take = std::make_shared<std::vector<float>>();
    Streamer streamer;

    Streamer::TakeReader reader() const
    {
        // The lambda captures the shared_ptr, not the vector, so it reads the take as it grows.
        // The range is clamped: asking 100..500 of 300 samples gives 100..300, and a start past
        // the end gives an empty vector.
        return [take = take](qint64 from, qint64 to) {
            const qint64 high = std::min<qint64>(to, qint64(take->size()));
            const qint64 low = std::clamp<qint64>(from, 0, high);
            return std::vector<float>(take->begin() + low, take->begin() + high);
        };
    }
    void record(const std::vector<float> &more) { take->insert(take->end(), more.begin(), more.end()); }
    Transcriber::Result<std::optional<QString>> finish() { return run(streamer.finish()); }

    static QStringList pieceFiles()
    {
        // The pieces are written as parlio-morceau-*.m4a in the private temp folder. An empty list
        // means every piece file has been removed.
        return QDir(platform::folders::privateTempDir())
            .entryList({QStringLiteral("parlio-morceau-*.m4a")}, QDir::Files);
    }
    // Pieces of 6.14 s, 9.14 s and a 4.72 s tail: "secondes" 7, 10 and 5.
    static std::vector<float> threePieces()
    {
        return TakeSignal().speech(6).pause(0.4).speech(8.6).pause(0.4).speech(4.6).samples;
    }
    // Answers each piece by its announced length, with its own delay.
    void answerBySeconds(const QMap<QByteArray, std::pair<fakes::ScriptedAnswer, int>> &answers)
    {
        // The announced "secondes" picks the answer. Any length not listed gets a 400 "inattendu",
        // so a piece announced with an unexpected length fails the join.
        relay->handle([answers](const fakes::RecordedRequest &request) {
            const auto found = answers.value(FakeRelay::field(request, QStringLiteral("secondes")),
                {FakeRelay::failure(400, QStringLiteral("inattendu")), 0});
            fakes::ScriptedAnswer answer = found.first;
            answer.delay = milliseconds(found.second);
            return answer;
        });
    }
    void cutAll()
    {
        for (int i = 0; i < 4; ++i)
            streamer.tick();
    }
};

TEST_F(StreamerTest, PiecesAnsweredInReverseAreJoinedInAudioOrder)
{
    // With delays of 700, 350 and 0 ms, the later pieces are answered first. This is the reverse
    // of audio order, which the join must undo.
    answerBySeconds({{"7", {FakeRelay::text(QStringLiteral("un")), 700}},
        {"9", {FakeRelay::text(QStringLiteral("deux")), 350}},
        {"5", {FakeRelay::text(QStringLiteral("trois")), 0}}});
    streamer.start(reader());
    ASSERT_TRUE(streamer.running());
    record(threePieces());
    cutAll();
    // The two pieces cut during the take are posted before finish; the tail goes out at finish,
    // which makes the third post checked below.
    ASSERT_TRUE(relay->waitForPosts(2));

    const auto joined = finish();
    ASSERT_TRUE(joined.ok()) << joined.failure().message().toStdString();
    EXPECT_EQ(joined.value(), QStringLiteral("un deux trois"));
    EXPECT_EQ(relay->posts().size(), 3);
    EXPECT_FALSE(streamer.running());
    EXPECT_TRUE(pieceFiles().isEmpty());
    // Each piece is a real take of its own.
    EXPECT_EQ(FakeRelay::field(relay->posts()[0], QStringLiteral("langue")), QByteArrayLiteral("fr"));
    EXPECT_TRUE(relay->posts()[0].body.contains("filename=\"parlio-morceau-"));
}

// 4800 samples is 0.3 s at 16 kHz. A tail of that size or less is not sent, and one sample more
// is.
TEST_F(StreamerTest, TailOf4800SamplesIsDroppedAnd4801Sent)
{
    for (const qint64 tail : {qint64(4800), qint64(4801)}) {
        SCOPED_TRACE(tail);
        relay->server.clearRequests();
        relay->answer(FakeRelay::text(QStringLiteral("mot")));
        take->clear();
        streamer.start(reader());
        // 20 s of speech with a dip in its last searchable frame: a forced cut 11 frames
        // before the end, then the user goes on a little.
        record(TakeSignal().speech(20).soften(989, 0.2).samples);
        streamer.tick();
        // The forced cut falls 11 frames before the end of the 20 s, so 3520 samples are already
        // past it. Adding tail - 3520 gives a tail of exactly `tail` samples; for 4800 that is
        // 1280 more.
        record(std::vector<float>(size_t(tail - 11 * 320), 0.1f));
        const auto joined = finish();
        ASSERT_TRUE(joined.ok());
        // One post is the forced piece alone; two means the tail was sent as well.
        EXPECT_EQ(relay->posts().size(), tail == 4800 ? 1 : 2);
    }
}

TEST_F(StreamerTest, AFailingPieceFailsTheJoinWhileTheOthersEndAndDeleteTheirFiles)
{
    answerBySeconds({{"7", {FakeRelay::text(QStringLiteral("un")), 100}}, {"9", {FakeRelay::failure(429), 0}},
        {"5", {FakeRelay::text(QStringLiteral("trois")), 800}}});
    streamer.start(reader());
    record(threePieces());
    cutAll();
    const auto joined = finish();
    ASSERT_FALSE(joined.ok());
    // A 429 from the relay surfaces as RelayFailure::busy(). finish returns it while the 800 ms
    // tail request is still running.
    EXPECT_EQ(joined.failure().relay(), RelayFailure::busy());

    // The tail's request is still under way; it ends and removes its file.
    QElapsedTimer waited;
    waited.start();
    // waitForRequests serves as a bounded 50 ms wait between checks, with 5 s at most, while the
    // tail's request ends and removes its file.
    while (!pieceFiles().isEmpty() && waited.elapsed() < 5000)
        relay->server.waitForRequests(FakeRelay::path, 99, milliseconds(50));
    EXPECT_TRUE(pieceFiles().isEmpty());
    EXPECT_EQ(relay->posts().size(), 3);
}

TEST_F(StreamerTest, ShortDictationCutsNoPieceAndSendsNothing)
{
    streamer.start(reader());
    // Without a pause or the 20 s limit, nothing is cut. At finish, 6.9 s yields nullopt and no
    // request at all.
    record(TakeSignal().speech(6.9).samples);
    cutAll();
    const auto joined = finish();
    ASSERT_TRUE(joined.ok());
    EXPECT_EQ(joined.value(), std::nullopt);
    EXPECT_TRUE(relay->server.requests().isEmpty());
}

TEST_F(StreamerTest, OffWithWhisperModeOrOnDeviceTranscription)
{
    for (const char *key : {"whisperMode", "localTranscription"}) {
        // Each preference on its own keeps start() from running. It is removed after the case so
        // that the next key is tested alone.
        Prefs::d().setValue(QString::fromLatin1(key), true);
        streamer.start(reader());
        EXPECT_FALSE(streamer.running()) << key;
        record(threePieces());
        cutAll();
        const auto joined = finish();
        ASSERT_TRUE(joined.ok());
        EXPECT_EQ(joined.value(), std::nullopt);
        EXPECT_TRUE(relay->server.requests().isEmpty());
        Prefs::d().remove(QString::fromLatin1(key));
        take->clear();
    }
}

TEST_F(StreamerTest, CancelAbortsThePiecesUnderWayAndTheirFilesGo)
{
    // The 30 s delay keeps the posted pieces in flight when cancel is called.
    relay->answer(FakeRelay::text(QStringLiteral("ancien"), std::chrono::seconds(30)));
    streamer.start(reader());
    record(threePieces());
    cutAll();
    ASSERT_TRUE(relay->waitForPosts(2));
    ASSERT_FALSE(pieceFiles().isEmpty());

    QElapsedTimer since;
    since.start();
    // cancel stops the streamer at once. The aborted requests must then let their files go within
    // 10 s.
    streamer.cancel();
    EXPECT_FALSE(streamer.running());
    while (!pieceFiles().isEmpty() && since.elapsed() < 10000)
        relay->server.waitForRequests(FakeRelay::path, 99, milliseconds(20));
    EXPECT_TRUE(pieceFiles().isEmpty());
    // Well before the relay would have answered (30 s), however loaded the machine.
    EXPECT_LT(since.elapsed(), 10000);

    // After cancel, finish has nothing to join and succeeds with nullopt.
    const auto after = finish();
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.value(), std::nullopt);
}

TEST_F(StreamerTest, PiecesWhoseTextIsRejectedAddNothing)
{
    // The first piece's text is dropped, and " trois " is trimmed before joining, which gives
    // "deux trois".
    answerBySeconds({{"7", {FakeRelay::text(QStringLiteral("Merci d'avoir regardé.")), 0}},
        {"9", {FakeRelay::text(QStringLiteral("deux")), 0}},
        {"5", {FakeRelay::text(QStringLiteral(" trois ")), 0}}});
    streamer.start(reader());
    record(threePieces());
    cutAll();
    const auto joined = finish();
    ASSERT_TRUE(joined.ok());
    EXPECT_EQ(joined.value(), QStringLiteral("deux trois"));
}

} // namespace
