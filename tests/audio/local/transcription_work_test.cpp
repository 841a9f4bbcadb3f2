// What one on-device transcription asks of the engine: decoding options, the vocabulary as a
// prompt (at most the last 223 tokens, said once in the log), and audio at 16 kHz mono.
#include "audio/local/on_device_model.h"
#include "audio/local/transcription_work.h"

#include "fake_model_hub.h"
#include "fakes/fake_speech_engine.h"
#include "local_test_support.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/temp_home.h"

#include <QMutex>

#include <gtest/gtest.h>

namespace {

using namespace audio::local;

// Each pass runs one timestamp choice through decodingOptions with a sample length of 224; of all
// the fields checked, only withoutTimestamps follows that choice, as its inverse. The remaining
// fields must come out the same both times.
TEST(DecodingOptions, BothRequestsUseTheFixedSettings)
{
    for (const bool timestamps : {false, true}) {
        const DecodingOptions o = decodingOptions(QStringLiteral("fr"), timestamps, 224);
        EXPECT_FALSE(o.verbose);
        EXPECT_EQ(o.task, DecodingOptions::Task::Transcribe);
        EXPECT_EQ(o.language, QStringLiteral("fr"));
        EXPECT_FALSE(o.detectLanguage);
        EXPECT_EQ(o.temperature, 0.0F);
        EXPECT_FLOAT_EQ(o.temperatureIncrementOnFallback, 0.2F);
        EXPECT_EQ(o.temperatureFallbackCount, 5);
        EXPECT_EQ(o.sampleLength, 224);
        EXPECT_EQ(o.topK, 5);
        EXPECT_TRUE(o.usePrefillPrompt);
        EXPECT_TRUE(o.skipSpecialTokens);
        EXPECT_EQ(o.withoutTimestamps, !timestamps);
        EXPECT_FALSE(o.wordTimestamps);
        EXPECT_FALSE(o.maxInitialTimestamp.has_value());
        EXPECT_FALSE(o.maxWindowSeek.has_value());
        EXPECT_TRUE(o.clipTimestamps.isEmpty());
        EXPECT_FLOAT_EQ(o.windowClipTime, 1.0F);
        EXPECT_TRUE(o.promptTokens.isEmpty());
        EXPECT_TRUE(o.prefixTokens.isEmpty());
        EXPECT_FALSE(o.suppressBlank);
        EXPECT_TRUE(o.suppressTokens.isEmpty());
        EXPECT_EQ(o.compressionRatioThreshold, std::optional(2.4F));
        EXPECT_EQ(o.logProbThreshold, std::optional(-1.0F));
        EXPECT_EQ(o.firstTokenLogProbThreshold, std::optional(-1.5F));
        EXPECT_EQ(o.noSpeechThreshold, std::optional(0.6F));
        EXPECT_FALSE(o.concurrentWorkerCount.has_value());
    }
    // A language that is missing or empty turns detection on and leaves language unset, instead of
    // passing an empty code to the engine.
    EXPECT_TRUE(decodingOptions(std::nullopt, true, 224).detectLanguage);
    EXPECT_TRUE(decodingOptions(QString(), true, 224).detectLanguage);
    EXPECT_FALSE(decodingOptions(QString(), true, 224).language.has_value());
}

// Builds the ids these tests expect from the fake tokenizer: one id per UTF-16 code unit, equal to
// its code value, so " Ab" gives {32, 65, 98}.
QList<int> idsOf(const QString &text)
{
    QList<int> ids;
    for (const QChar c : text)
        ids.append(c.unicode());
    return ids;
}

// The vocabulary is trimmed and then preceded by one space: "  Nimbo, Parlio \n" becomes " Nimbo,
// Parlio". Text of only spaces still yields that single space (32), while empty text or a null
// tokenizer yields no tokens.
TEST(PromptTokens, VocabularyBecomesTextTokensAfterASpace)
{
    fakes::FakeTokenizer tokenizer;
    EXPECT_EQ(promptTokens(&tokenizer, QStringLiteral("  Nimbo, Parlio \n")).tokens,
        idsOf(QStringLiteral(" Nimbo, Parlio")));
    EXPECT_EQ(promptTokens(&tokenizer, QStringLiteral("   ")).tokens, QList<int>{32})
        << "only spaces: one space";
    EXPECT_TRUE(promptTokens(&tokenizer, QString()).tokens.isEmpty());
    EXPECT_TRUE(promptTokens(nullptr, QStringLiteral("Nimbo")).tokens.isEmpty());

    // With 'b' (98) as the first special id, " abc" gives {32, 97, 98, 99}, and only 32 and 97
    // fall below 98.
    tokenizer.firstSpecial = 'b';
    EXPECT_EQ(promptTokens(&tokenizer, QStringLiteral("abc")).tokens, (QList<int>{' ', 'a'}))
        << "ids from the special ones on are dropped";
    // ' ' is id 32, so even the leading space is at or past the first special id and nothing
    // survives.
    tokenizer.firstSpecial = ' ';
    EXPECT_TRUE(promptTokens(&tokenizer, QStringLiteral("abc")).tokens.isEmpty());
}

// 300 letters plus the leading space make 301 ids. Keeping the last 223 drops 301 − 223 = 78 from
// the front, so the prompt is the tail of the id list.
TEST(PromptTokens, KeepsTheLast223)
{
    fakes::FakeTokenizer tokenizer;
    QString words;
    for (int i = 0; i < 300; ++i)
        words.append(QChar(u'A' + i % 26));
    const Prompt prompt = promptTokens(&tokenizer, words);
    ASSERT_EQ(prompt.tokens.size(), 223);
    EXPECT_EQ(prompt.dropped, 301 - 223);
    EXPECT_EQ(prompt.tokens, idsOf(u' ' + words).mid(301 - 223));

    // 222 letters plus the space make exactly 223 ids, the limit itself, so nothing is dropped.
    const QString fits = words.left(222);
    EXPECT_EQ(promptTokens(&tokenizer, fits).tokens.size(), 223);
    EXPECT_EQ(promptTokens(&tokenizer, fits).dropped, 0);
}

// Each case is a WAV of rate, channels and frames. The engine should receive frames × 16000 / rate
// samples, for example 24000 frames at 48 kHz give 8000 samples and 44100 stereo frames give
// 16000. A 1% tolerance is allowed.
TEST(TranscriptionWork, AnyAudioFileReachesTheEngineAt16kHzMono)
{
    const struct {
        int rate, channels, frames;
    } cases[] = {{16000, 1, 16000}, {44100, 2, 44100}, {48000, 1, 24000}, {8000, 2, 8000}};
    for (const auto &c : cases) {
        fakes::FakeSpeechEngine engine;
        const QString path = local_test::writeWav(
            test_support::tempHome() + QStringLiteral("/in-%1-%2.wav").arg(c.rate).arg(c.channels), c.rate,
            c.channels, c.frames);
        const auto done
            = runTranscription(engine, path, QStringLiteral("fr"), false, QStringLiteral("Nimbo"));
        ASSERT_TRUE(done.ok()) << c.rate;
        const qsizetype expected = qsizetype(c.frames) * 16000 / c.rate;
        EXPECT_NEAR(double(engine.calls().front().samples), double(expected), 0.01 * expected)
            << c.rate << "×" << c.channels;
        // The vocabulary "Nimbo" reaches the engine as the prompt " Nimbo", with the leading space
        // added.
        EXPECT_EQ(engine.calls().front().options.promptTokens, idsOf(QStringLiteral(" Nimbo")));
    }
}

// Collects the lines the program logs, while installed.
class LogLines {
public:
    // Installs the collecting handler and keeps the one it replaced, so the destructor can put it
    // back.
    LogLines() { previous_ = qInstallMessageHandler(&LogLines::handle); }
    ~LogLines() { qInstallMessageHandler(previous_); }

    // Returns a copy taken under the lock. The list is static and never cleared, so callers note
    // its size first and read only what comes after.
    static QStringList lines()
    {
        QMutexLocker guard(&lock());
        return store();
    }

private:
    // A message handler is a plain function pointer, so what it collects lives in function-local
    // statics. The mutex guards appends from whichever thread logs.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker guard(&lock());
        store().append(text);
    }
    static QMutex &lock()
    {
        static QMutex mutex;
        return mutex;
    }
    static QStringList &store()
    {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

// The vocabulary is "Mot0, " through "Mot59, ". That is 10 × 6 + 50 × 7 = 410 characters, 409 once
// trimmed, plus the leading space makes 410 ids. This is well over 223, so every call gets a cut
// prompt that still ends with ','.
TEST(TranscriptionWork, LongVocabularyIsCutAndSaidOnceInTheLog)
{
    qputenv("PL_WHISPER_VARIANT", "tiny");
    FakeModelHub hub;
    hub.serve(QStringLiteral("tiny"), {FakeModelHub::someBytes(1000)});
    Prefs::d().setValue(QStringLiteral("modelHub"), hub.url().toString());
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("Mot%1, ").arg(i);
    Prefs::d().setValue(QStringLiteral("vocabulary"), words);
    auto loader = std::make_shared<fakes::FakeEngineLoader>();
    OnDeviceModel model(loader);
    model.start();
    // Transcription needs the model ready, so the test first waits until the fake hub's download
    // and the load have finished.
    ASSERT_TRUE(local_test::spinUntil([&] { return !model.preparing(); }));
    ASSERT_EQ(model.state(), LocalWhisper::State::Ready);
    const QString file
        = local_test::writeWav(test_support::tempHome() + QStringLiteral("/a.wav"), 16000, 1, 8000);

    LogLines log;
    // Only lines logged from here on count, so messages from the model's preparation are left out.
    const qsizetype before = LogLines::lines().size();
    ASSERT_TRUE(local_test::finish(model.transcribe(file))->ok());
    ASSERT_TRUE(local_test::finish(model.segments(file, QStringLiteral("fr"), true))->ok());

    for (const auto &call : loader->engine->calls()) {
        EXPECT_EQ(call.options.promptTokens.size(), 223);
        EXPECT_EQ(call.options.promptTokens.last(), int(u',')) << "the end of the vocabulary is kept";
    }
    // Two runs, a plain transcription and timestamped segments, each cut the prompt, yet exactly
    // one "Parlio : " line reporting 223 may appear.
    const QStringList said = LogLines::lines().mid(before).filter(QStringLiteral("Parlio : "));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("223")));
    qunsetenv("PL_WHISPER_VARIANT");
}

} // namespace
