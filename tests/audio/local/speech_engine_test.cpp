// The on-device engine behind the Engine interface, on small synthetic model files: loading
// (and refusing a damaged file), the tokenizer for prompts, transcription with and without
// timestamps, and a stop request.
#include "audio/local/engine.h"
#include "synthetic/synthetic_model.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

using namespace audio::local;

namespace {

// A small recipe (nState 64, nHead 2) written into the home folder; EXPECT rather than ASSERT
// still returns the path, so a failed write shows up again as a failed load.
std::string writeSyntheticModel()
{
    speech::synthetic::ModelRecipe recipe;
    recipe.nState = 64;
    recipe.nHead = 2;
    const std::string path = QDir::homePath().toStdString() + "/ggml-synthetic.bin";
    EXPECT_TRUE(speech::synthetic::writeModel(recipe, path));
    return path;
}

std::vector<float> tone(double seconds)
{
    // seconds × sampleRate samples of a 440 Hz sine at amplitude 0.3; 3.0 s gives three times
    // sampleRate samples.
    std::vector<float> out(static_cast<std::size_t>(seconds * Engine::sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.3f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / Engine::sampleRate));
    return out;
}

std::shared_ptr<Engine> loadedEngine()
{
    auto loaded = defaultEngineLoader()->load(QString::fromStdString(writeSyntheticModel()), {});
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.failure().message.toStdString());
    // nullptr on failure, so each test's ASSERT_TRUE(engine) stops it cleanly.
    return loaded.ok() ? loaded.value() : nullptr;
}

// Random weights say nothing sensible: keep windows short and never call them silence.
DecodingOptions quickOptions()
{
    DecodingOptions options;
    // Short windows and a single temperature fallback keep random-weight decoding quick; clearing
    // the no-speech threshold keeps windows from being dropped as silence.
    options.sampleLength = 6;
    options.temperatureFallbackCount = 1;
    options.noSpeechThreshold.reset();
    return options;
}

} // namespace

TEST(SpeechEngine, LoadsAModelAndOffersItsTokenizer)
{
    const auto engine = loadedEngine();
    ASSERT_TRUE(engine);
    // The engine reports a 224-token context for this model.
    EXPECT_EQ(engine->maxTokenContext(), 224);
    ASSERT_NE(engine->tokenizer(), nullptr);
    const QList<int> ids = engine->tokenizer()->encode(QStringLiteral(" bonjour les amis"));
    ASSERT_FALSE(ids.isEmpty());
    // Plain text must never encode to an id at or above the first special token.
    for (const int id : ids)
        EXPECT_LT(id, engine->tokenizer()->firstSpecialToken());
}

TEST(SpeechEngine, ADamagedFileIsAFailureWithAMessage)
{
    const std::string path = writeSyntheticModel();
    // Cutting the file to half its size must make loading fail with a non-empty message; a path
    // that does not exist must fail too.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    const auto loaded = defaultEngineLoader()->load(QString::fromStdString(path), {});
    ASSERT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.failure().message.isEmpty());
    EXPECT_FALSE(defaultEngineLoader()->load(QStringLiteral("/nonexistent/ggml-base.bin"), {}).ok());
}

TEST(SpeechEngine, TranscribesPlainTextForADictation)
{
    const auto engine = loadedEngine();
    ASSERT_TRUE(engine);
    DecodingOptions options = quickOptions();
    options.language = QStringLiteral("fr");
    // Without timestamps, the single window gives a single segment spanning the whole input (0 to
    // 3 s), whose text equals the window's text.
    options.withoutTimestamps = true;
    options.promptTokens = engine->tokenizer()->encode(QStringLiteral(" Parlio"));
    const auto result = engine->transcribe(tone(3.0), options, {});
    ASSERT_TRUE(result.ok()) << result.failure().message.toStdString();
    ASSERT_EQ(result->size(), 1);
    EXPECT_EQ(result->at(0).language, QStringLiteral("fr"));
    ASSERT_EQ(result->at(0).segments.size(), 1);
    EXPECT_FLOAT_EQ(result->at(0).segments.at(0).start, 0.0f);
    EXPECT_NEAR(result->at(0).segments.at(0).end, 3.0f, 1e-4);
    EXPECT_EQ(result->at(0).segments.at(0).text, result->at(0).text);
}

TEST(SpeechEngine, DetectsTheLanguageWhenAskedAndTimesSegments)
{
    const auto engine = loadedEngine();
    ASSERT_TRUE(engine);
    DecodingOptions options = quickOptions();
    options.detectLanguage = true;
    const auto result = engine->transcribe(tone(40.0), options, {});
    ASSERT_TRUE(result.ok()) << result.failure().message.toStdString();
    ASSERT_GE(result->size(), 2); // 40 s: at least two windows
    EXPECT_FALSE(result->at(0).language.isEmpty());
    // For every segment in every window, start is at most end and noSpeechProb lies in [0, 1].
    for (const EngineResult &window : *result)
        for (const EngineSegment &segment : window.segments) {
            EXPECT_LE(segment.start, segment.end);
            EXPECT_GE(segment.noSpeechProb, 0.0f);
            EXPECT_LE(segment.noSpeechProb, 1.0f);
        }
}

TEST(SpeechEngine, AStopRequestEndsWithAFailure)
{
    const auto engine = loadedEngine();
    ASSERT_TRUE(engine);
    std::stop_source stop;
    // The stop is requested before the call, so transcription must end as a failure.
    stop.request_stop();
    const auto result = engine->transcribe(tone(5.0), quickOptions(), stop.get_token());
    EXPECT_FALSE(result.ok());
}

// The end-to-end tests rely on a synthetic model that says a known phrase whatever it hears:
// the real engine, with its default decoding rules, must read exactly that phrase back.
TEST(SpeechEngine, APhraseModelSaysItsPhraseWhateverItHears)
{
    speech::synthetic::ModelRecipe recipe;
    recipe.phrase = {" bonjour", " Parlio"};
    const std::string path = QDir::homePath().toStdString() + "/ggml-phrase.bin";
    ASSERT_TRUE(speech::synthetic::writeModel(recipe, path));
    auto loaded = defaultEngineLoader()->load(QString::fromStdString(path), {});
    ASSERT_TRUE(loaded.ok()) << loaded.failure().message.toStdString();
    const std::shared_ptr<Engine> engine = loaded.value();

    // Two seconds of repeatable noise from a linear congruential generator with seed 7: the top 24
    // bits of the state, scaled to [0, 1), minus 0.5, times 0.2, give samples in [-0.1, 0.1).
    std::vector<float> noise(Engine::sampleRate * 2);
    std::uint32_t state = 7;
    for (float &sample : noise) {
        state = state * 1664525u + 1013904223u;
        sample = 0.2f * (float(state >> 8) / float(1u << 24) - 0.5f);
    }
    const struct {
        std::vector<float> samples;
        std::optional<QString> language;
        QString prompt;
        bool timestamps;
    } cases[] = {
        {tone(1.5), QStringLiteral("fr"), QString(), false},
        {noise, std::nullopt, QStringLiteral(" Message, Cible de test"), false},
        {tone(0.4), std::nullopt, QString(), true},
        {noise, QStringLiteral("fr"), QStringLiteral(" Parlio"), true},
    };
    // Every case mixes tone or noise, forced or detected language, a prompt or none, and
    // timestamps on or off; each must still yield one window saying " bonjour Parlio" in "fr".
    for (const auto &one : cases) {
        DecodingOptions options;
        options.language = one.language;
        // Language detection is asked for exactly when no language is forced.
        options.detectLanguage = !one.language;
        options.withoutTimestamps = !one.timestamps;
        if (!one.prompt.isEmpty())
            options.promptTokens = engine->tokenizer()->encode(one.prompt);
        const auto results = engine->transcribe(one.samples, options, {});
        ASSERT_TRUE(results.ok()) << results.failure().message.toStdString();
        ASSERT_EQ(results.value().size(), 1);
        EXPECT_EQ(results.value().at(0).text, QStringLiteral(" bonjour Parlio"));
        EXPECT_EQ(results.value().at(0).language, QStringLiteral("fr"));
    }
}
