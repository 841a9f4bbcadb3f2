#include "audio/local/speech_engine.h"

#include "speech/model_loader.h"
#include "speech/tokenizer.h"
#include "speech/transcriber.h"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>

namespace audio::local {

namespace {

// Half the decoder's context: the most tokens one window may produce.
constexpr int tokensPerWindow = 224;

int computeThreads()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

class SpeechTokenizer final : public Tokenizer {
public:
    explicit SpeechTokenizer(const speech::Vocabulary &vocabulary)
        : tokenizer_(vocabulary)
    {
    }

    QList<int> encode(const QString &text) const override
    {
        const QByteArray utf8 = text.toUtf8();
        const auto ids = tokenizer_.encode(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        return QList<int>(ids.begin(), ids.end());
    }
    int firstSpecialToken() const override { return tokenizer_.vocabulary().special().eot; }

private:
    speech::Tokenizer tokenizer_;
};

std::vector<std::int32_t> tokens(const QList<int> &ids)
{
    return std::vector<std::int32_t>(ids.begin(), ids.end());
}

speech::TranscriptionOptions transcriptionOptions(const DecodingOptions &options)
{
    speech::TranscriptionOptions out;
    out.task = options.task == DecodingOptions::Task::Translate
        ? speech::TranscriptionOptions::Task::Translate
        : speech::TranscriptionOptions::Task::Transcribe;
    if (!options.detectLanguage && options.language && !options.language->isEmpty())
        out.language = options.language->toStdString();
    out.withoutTimestamps = options.withoutTimestamps;
    out.promptTokens = tokens(options.promptTokens);
    out.prefixTokens = tokens(options.prefixTokens);
    out.suppressTokens = tokens(options.suppressTokens);
    out.suppressBlank = options.suppressBlank;
    out.maxInitialTimestamp = options.maxInitialTimestamp;

    speech::WindowOptions &window = out.window;
    window.sampleLength = std::clamp(options.sampleLength, 1, tokensPerWindow);
    window.topK = options.topK;
    window.temperatures.clear();
    for (int i = 0; i <= std::max(0, options.temperatureFallbackCount); ++i) {
        const float t = options.temperature + float(i) * options.temperatureIncrementOnFallback;
        if (i > 0 && (options.temperatureIncrementOnFallback <= 0 || t > 1.0f + 1e-6f))
            break;
        window.temperatures.push_back(t);
    }
    window.compressionRatioThreshold = options.compressionRatioThreshold;
    window.logProbThreshold = options.logProbThreshold;
    window.firstTokenLogProbThreshold = options.firstTokenLogProbThreshold;
    window.noSpeechThreshold = options.noSpeechThreshold;
    return out;
}

class SpeechEngine final : public Engine {
public:
    // Warms up for the dictations on the transcriber's own thread while the caller goes on.
    explicit SpeechEngine(std::unique_ptr<speech::Model> model)
        : transcriber_(std::move(model), computeThreads())
        , tokenizer_(transcriber_.model().vocabulary())
    {
    }

    const Tokenizer *tokenizer() const override { return &tokenizer_; }
    int maxTokenContext() const override { return tokensPerWindow; }

    platform::Outcome<QList<EngineResult>, EngineFailure> transcribe(
        std::span<const float> samples, const DecodingOptions &options, std::stop_token stop) override
    {
        try {
            const auto windows = transcriber_.transcribe(
                samples, transcriptionOptions(options), [&] { return stop.stop_requested(); });
            if (stop.stop_requested())
                return EngineFailure{QStringLiteral("Transcription interrompue.")};
            QList<EngineResult> results;
            for (const speech::WindowTranscript &window : windows) {
                EngineResult result;
                result.text = QString::fromStdString(window.text);
                result.language = QString::fromStdString(window.language);
                for (const speech::TranscriptSpan &span : window.segments)
                    result.segments.append(
                        {span.start, span.end, QString::fromStdString(span.text), span.noSpeechProb});
                results.append(result);
            }
            return results;
        } catch (const std::exception &error) {
            return EngineFailure{
                QStringLiteral("Échec de la transcription locale : %1").arg(QString::fromUtf8(error.what()))};
        }
    }

private:
    speech::Transcriber transcriber_;
    SpeechTokenizer tokenizer_;
};

} // namespace

platform::Outcome<std::shared_ptr<Engine>, EngineFailure> SpeechEngineLoader::load(
    const QString &modelFile, std::stop_token stop)
{
    speech::LoadResult loaded = speech::loadModel(modelFile.toStdString());
    if (!loaded)
        return EngineFailure{QString::fromStdString(loaded.error.message)};
    if (stop.stop_requested())
        return EngineFailure{QStringLiteral("Chargement du modèle interrompu.")};
    try {
        return std::shared_ptr<Engine>(std::make_shared<SpeechEngine>(std::move(loaded.model)));
    } catch (const std::bad_alloc &) {
        return EngineFailure{QStringLiteral("Mémoire insuffisante pour charger le modèle")};
    }
}

} // namespace audio::local
