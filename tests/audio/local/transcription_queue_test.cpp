// One transcription at a time on the on-device engine: dictations overtake waiting meeting
// slices, slices go in arrival order, a cancelled slice gives up its turn, and nothing runs
// before the model is ready.
#include "audio/local/on_device_model.h"

#include "fake_model_hub.h"
#include "fakes/fake_speech_engine.h"
#include "local_test_support.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/temp_home.h"

#include <QSemaphore>

#include <gtest/gtest.h>

using audio::local::OnDeviceModel;
using State = LocalWhisper::State;

namespace {

using audio::local::EngineResult;
using audio::local::EngineSegment;
using TextOutcome = platform::Outcome<QString, LocalWhisperFailure>;
using SegmentsOutcome = platform::Outcome<TranscriptSegments, LocalWhisperFailure>;

// The fake hub serves 4096 arbitrary bytes, and the fake engine answers every call with one "
// Bonjour" result holding one 0–1 s segment with noSpeechProb 0.1, unless a test changes it.
class TranscriptionQueue : public ::testing::Test {
protected:
    TranscriptionQueue()
    {
        qputenv("PL_WHISPER_VARIANT", "tiny");
        Prefs::d().setValue(QStringLiteral("modelHub"), hub.url().toString());
        hub.serve(QStringLiteral("tiny"), {FakeModelHub::someBytes(4096)});
        engine()->answer = QList<EngineResult>{
            {QStringLiteral(" Bonjour"), {{0, 1, QStringLiteral(" Bonjour"), 0.1F}}, {}}};
    }
    ~TranscriptionQueue() override
    {
        // Releasing many permits unblocks a transcription still held on the gate, so it cannot
        // stay blocked while the fixture is destroyed.
        gate.release(100);
        qunsetenv("PL_WHISPER_VARIANT");
    }

    fakes::FakeSpeechEngine *engine() { return loader->engine.get(); }

    void makeReady()
    {
        model.start();
        ASSERT_TRUE(local_test::spinUntil([&] { return !model.preparing(); }));
        ASSERT_EQ(model.state(), State::Ready) << model.message().toStdString();
    }

    // An audio file of `tenths` tenths of a second: the engine's call tells files apart by
    // their sample count.
    QString file(int tenths)
    {
        // 1600 × tenths samples at 16000 Hz mono: file(3) gives 4800 samples, which is 0.3 s.
        return local_test::writeWav(
            test_support::tempHome() + QStringLiteral("/take-%1.wav").arg(tenths), 16000, 1, 1600 * tenths);
    }

    std::vector<qsizetype> callOrder()
    {
        std::vector<qsizetype> order;
        for (const auto &call : engine()->calls())
            order.push_back(call.samples / 1600);
        return order;
    }

    // Holds the first transcription open until the test releases the gate.
    void holdFirstCall()
    {
        // The flag sits behind a shared pointer, so every copy of the callback shares it and only
        // the very first call waits on the gate.
        engine()->during = [this, first = std::make_shared<std::atomic_bool>(true)](const auto &) {
            if (first->exchange(false))
                gate.acquire();
        };
    }

    FakeModelHub hub;
    std::shared_ptr<fakes::FakeEngineLoader> loader = std::make_shared<fakes::FakeEngineLoader>();
    OnDeviceModel model{loader};
    QSemaphore gate;
};

TEST_F(TranscriptionQueue, NotReadyFailsBeforeTheQueue)
{
    // Before start, transcription fails as NotReady; the same holds below while the hub is held
    // and the model is Downloading.
    EXPECT_EQ(
        local_test::finish(model.transcribe(file(1)))->failure().kind, LocalWhisperFailure::Kind::NotReady);
    hub.server().hold();
    model.start();
    ASSERT_TRUE(local_test::spinUntil([&] { return model.state() == State::Downloading; }));
    const auto text = local_test::finish(model.transcribe(file(1)));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->failure().kind, LocalWhisperFailure::Kind::NotReady);
    EXPECT_EQ(text->failure().message, QStringLiteral("Modèle local pas prêt"));
    const auto segments = local_test::finish(model.segments(file(1), QStringLiteral("fr"), true));
    EXPECT_EQ(segments->failure().kind, LocalWhisperFailure::Kind::NotReady);
    hub.server().release();
    local_test::spinUntil([&] { return !model.preparing(); });
    // No NotReady request ever reached the engine, even after the model became ready.
    EXPECT_TRUE(engine()->calls().empty());
}

TEST_F(TranscriptionQueue, DictationOvertakesWaitingSlicesWhichKeepTheirOrder)
{
    makeReady();
    holdFirstCall();
    auto running = model.segments(file(1), QStringLiteral("fr"), true);
    ASSERT_TRUE(local_test::spinUntil([&] { return engine()->calls().size() == 1; }));

    auto slice2 = model.segments(file(2), QStringLiteral("fr"), true);
    auto slice3 = model.segments(file(3), QStringLiteral("fr"), true);
    auto slice4 = model.segments(file(4), QStringLiteral("fr"), true);
    auto dictation = model.transcribe(file(5));
    gate.release();

    EXPECT_TRUE(local_test::finish(std::move(dictation))->ok());
    for (auto *task : {&running, &slice2, &slice3, &slice4})
        EXPECT_TRUE(local_test::finish(std::move(*task))->ok());
    // 1 was already running; the dictation (5) ran next even though it arrived last, then slices
    // 2, 3 and 4 in the order they were queued.
    EXPECT_EQ(callOrder(), (std::vector<qsizetype>{1, 5, 2, 3, 4}));
}

TEST_F(TranscriptionQueue, EndOfMeetingGoesFirstThenSlicesByArrival)
{
    makeReady();
    holdFirstCall();
    auto running = model.transcribe(file(1));
    ASSERT_TRUE(local_test::spinUntil([&] { return engine()->calls().size() == 1; }));
    auto firstSlice = model.segments(file(3), std::nullopt, true);
    auto secondSlice = model.segments(file(2), std::nullopt, true);
    // The segments call with false as its last argument runs before the two slices queued ahead of
    // it.
    auto end = model.segments(file(4), std::nullopt, false);
    gate.release();
    for (auto *task : {&firstSlice, &secondSlice, &end})
        EXPECT_TRUE(local_test::finish(std::move(*task))->ok());
    local_test::finish(std::move(running));
    // Slices 3 and 2 keep their arrival order although 2 is the shorter file, so arrival, not
    // length, decides.
    EXPECT_EQ(callOrder(), (std::vector<qsizetype>{1, 4, 3, 2}));
}

TEST_F(TranscriptionQueue, CancelledSliceGivesUpItsTurnAndTheNextProceeds)
{
    makeReady();
    holdFirstCall();
    auto running = model.transcribe(file(1));
    ASSERT_TRUE(local_test::spinUntil([&] { return engine()->calls().size() == 1; }));
    std::stop_source stop;
    auto cancelled = model.cancellableSegments(file(2), QStringLiteral("fr"), true, stop.get_token());
    auto next = model.segments(file(3), QStringLiteral("fr"), true);
    // Stopped while still queued, so the cancelled request never reaches the engine: the call
    // order below has no 2.
    stop.request_stop();
    gate.release();

    const auto gaveUp = local_test::finish(std::move(cancelled));
    ASSERT_TRUE(gaveUp.has_value());
    ASSERT_FALSE(gaveUp->ok());
    EXPECT_EQ(gaveUp->failure().kind, LocalWhisperFailure::Kind::Cancelled);
    EXPECT_TRUE(local_test::finish(std::move(next))->ok());
    local_test::finish(std::move(running));
    EXPECT_EQ(callOrder(), (std::vector<qsizetype>{1, 3}));
}

TEST_F(TranscriptionQueue, EngineErrorReachesTheCallerAndFreesTheEngine)
{
    makeReady();
    engine()->answer = audio::local::EngineFailure{QStringLiteral("Décodage impossible")};
    const auto failed = local_test::finish(model.transcribe(file(1)));
    ASSERT_TRUE(failed.has_value());
    ASSERT_FALSE(failed->ok());
    EXPECT_EQ(failed->failure().kind, LocalWhisperFailure::Kind::Engine);
    EXPECT_EQ(failed->failure().message, QStringLiteral("Décodage impossible"));

    engine()->answer
        = QList<EngineResult>{{QStringLiteral(" Salut"), {}, {}}, {QStringLiteral("toi "), {}, {}}};
    const auto next = local_test::finish(model.transcribe(file(2)));
    ASSERT_TRUE(next.has_value());
    ASSERT_TRUE(next->ok());
    EXPECT_EQ(next->value(), QStringLiteral(" Salut toi ")) << "joined with one space, untrimmed";
}

TEST_F(TranscriptionQueue, UnreadableFileIsAnEngineFailureAndFreesTheEngine)
{
    makeReady();
    const auto failed
        = local_test::finish(model.transcribe(test_support::tempHome() + QStringLiteral("/none.m4a")));
    ASSERT_FALSE(failed->ok());
    EXPECT_EQ(failed->failure().kind, LocalWhisperFailure::Kind::Engine);
    // A missing input file fails as an Engine failure, and the next request still runs.
    EXPECT_TRUE(local_test::finish(model.transcribe(file(1)))->ok());
}

TEST_F(TranscriptionQueue, RequestKeepsItsEngineWhenRetryDropsTheModel)
{
    makeReady();
    holdFirstCall();
    auto running = model.segments(file(1), QStringLiteral("fr"), false);
    ASSERT_TRUE(local_test::spinUntil([&] { return engine()->calls().size() == 1; }));
    // Retry while a call holds the engine; the running request still completes on the engine it
    // started with.
    model.retry();
    gate.release();
    const auto got = local_test::finish(std::move(running));
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->ok());
    // The engine's " Bonjour" comes back trimmed as "Bonjour".
    EXPECT_EQ(got->value(), (TranscriptSegments{{0, 1, QStringLiteral("Bonjour")}}));
    local_test::spinUntil([&] { return !model.preparing(); });
}

TEST_F(TranscriptionQueue, DictationReadsTheLanguageSetting)
{
    makeReady();
    const struct {
        std::optional<QString> setting;
        std::optional<QString> language;
        bool detect;
    } cases[] = {
        {std::nullopt, QStringLiteral("fr"), false},
        {QStringLiteral(""), std::nullopt, true},
        {QStringLiteral("en"), QStringLiteral("en"), false},
    };
    for (const auto &c : cases) {
        if (c.setting)
            Prefs::d().setValue(QStringLiteral("language"), *c.setting);
        else
            Prefs::d().remove(QStringLiteral("language"));
        ASSERT_TRUE(local_test::finish(model.transcribe(file(1)))->ok());
        const auto options = engine()->calls().back().options;
        EXPECT_EQ(options.language, c.language);
        EXPECT_EQ(options.detectLanguage, c.detect);
        EXPECT_TRUE(options.withoutTimestamps);
    }
}

TEST_F(TranscriptionQueue, SegmentsAreCleanedAndSilenceDropped)
{
    makeReady();
    // The first window has a segment wrapped in special tokens and one that is only a timestamp
    // token; the second has noSpeechProb 0.61 and 0.6.
    engine()->answer = QList<EngineResult>{
        {{},
            {{0.0F, 2.0F, QStringLiteral("<|fr|><|0.00|> Bonjour à tous.<|2.00|>"), 0.2F},
                {2.0F, 3.0F, QStringLiteral("<|2.00|>"), 0.0F}},
            {}},
        {{},
            {{30.0F, 31.5F, QStringLiteral(" Silence ?"), 0.61F},
                {31.5F, 33.0F, QStringLiteral(" Oui. "), 0.6F}},
            {}},
    };
    const auto got = local_test::finish(model.segments(file(1), std::nullopt, false));
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->ok());
    // Tokens are stripped and text is trimmed; the timestamp-only segment is dropped, and so is
    // the 0.61 segment, while the 0.6 one is kept.
    EXPECT_EQ(got->value(),
        (TranscriptSegments{
            {0.0, 2.0, QStringLiteral("Bonjour à tous.")}, {31.5, 33.0, QStringLiteral("Oui.")}}));
    const auto options = engine()->calls().back().options;
    // No language given means detection, and false as the last argument asks for timestamps.
    EXPECT_FALSE(options.withoutTimestamps);
    EXPECT_TRUE(options.detectLanguage);
}

} // namespace
