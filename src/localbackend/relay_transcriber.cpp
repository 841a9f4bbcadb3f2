/*
 * Turns an uploaded recording into text with the on-device speech engine. `samples` writes the
 * bytes to a temporary file, decodes it, averages the channels to mono and resamples to the
 * engine's rate. `transcribe` lets one request at a time hold `lock_`. It loads the model on first
 * use, asking `findModel_` for a path while none is known, and keeps the engine in `engine_`. It
 * then builds decoding options from the request and joins the engine's results. While one request
 * loads the model, `loading_` lets waiting requests answer at once.
 */
#include "localbackend/relay_transcriber.h"

#include "platform/audio_file_decoder.h"
#include "platform/rate_converter.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace localbackend {

namespace {

using Failure = RelayTranscriber::Failure;

// The decoder's previous-text prompt holds at most this many tokens.
constexpr qsizetype promptLimit = 223;

std::vector<float> mono(const platform::FloatAudio &audio)
{
    // Zero or one channel is passed through unchanged.
    if (audio.channels <= 1)
        return audio.samples;
    const auto channels = std::size_t(audio.channels);
    // Integer division drops a trailing partial frame: 7 stereo samples give 3 frames, and frame 1
    // is (s2 + s3) / 2.
    std::vector<float> out(audio.samples.size() / channels);
    for (std::size_t frame = 0; frame < out.size(); ++frame) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += audio.samples[frame * channels + c];
        out[frame] = sum / float(channels);
    }
    return out;
}

} // namespace

RelayTranscriber::RelayTranscriber(
    QString modelFile, std::shared_ptr<audio::local::EngineLoader> loader, std::function<QString()> findModel)
    : modelFile_(std::move(modelFile))
    , findModel_(std::move(findModel))
    , loader_(std::move(loader))
{
}

std::optional<std::vector<float>> RelayTranscriber::samples(const QByteArray &audio)
{
    // FFmpeg reads from a path: the upload goes to a private temporary file for the decoding.
    QTemporaryFile file;
    // Every byte must be written and flushed before the decoder opens the file by name. The file
    // is removed when `file` leaves scope, after decoding.
    if (!file.open() || file.write(audio) != audio.size() || !file.flush())
        return std::nullopt;
    const std::optional<platform::FloatAudio> decoded = platform::decodeAudioFileFloat(file.fileName());
    // A zero or negative rate, or no samples, counts as undecodable.
    if (!decoded || decoded->rate <= 0 || decoded->samples.empty())
        return std::nullopt;
    std::vector<float> samples = mono(*decoded);
    // Audio already at the engine's rate skips the converter.
    if (decoded->rate == audio::local::Engine::sampleRate)
        return samples;
    const auto converter = platform::RateConverter::create(decoded->rate, audio::local::Engine::sampleRate);
    std::vector<float> converted;
    // `flush` drains the samples the converter still holds, so the end of the recording is not
    // lost.
    if (!converter || !converter->convert(samples.data(), qsizetype(samples.size()), converted)
        || !converter->flush(converted))
        return std::nullopt;
    return converted;
}

platform::Outcome<RelayTranscriber::Transcript, Failure> RelayTranscriber::transcribe(
    const Request &request, std::stop_token stop)
{
    const std::optional<std::vector<float>> audio = samples(request.audio);
    // Empty audio is refused here, so the engine never receives zero samples.
    if (!audio || audio->empty())
        return Failure{Failure::Kind::AudioUnreadable, QStringLiteral("audio illisible")};

    // One transcription at a time; a request that comes while the model loads is told so at
    // once rather than left waiting without a word.
    std::unique_lock guard(lock_, std::defer_lock);
    const auto giveUp = std::chrono::steady_clock::now() + busyWait;
    // Polls every 100 ms so that a stop, a model load in progress or the deadline is noticed:
    // about 600 tries over the 60 s wait.
    while (!guard.try_lock_for(std::chrono::milliseconds(100))) {
        if (stop.stop_requested())
            return Failure{Failure::Kind::Stopped, QStringLiteral("client parti")};
        // `loading_` is atomic because waiters read it without `lock_` while the holder loads.
        if (loading_)
            return Failure{Failure::Kind::ModelLoading, QStringLiteral("modèle en cours de chargement")};
        if (std::chrono::steady_clock::now() >= giveUp)
            return Failure{Failure::Kind::Busy, QStringLiteral("une autre transcription est en cours")};
    }
    if (!engine_) {
        // Once `findModel_` names a path, that path is kept and never asked for again, even if the
        // file is missing.
        if (modelFile_.isEmpty() && findModel_)
            modelFile_ = findModel_();
        if (modelFile_.isEmpty() || !QFileInfo::exists(modelFile_) || !loader_)
            return Failure{
                Failure::Kind::NoModel, QStringLiteral("aucun modèle de transcription sur cet ordinateur")};
        // Set and cleared while holding `lock_`, so only the one loading request ever changes it.
        loading_ = true;
        auto loaded = loader_->load(modelFile_, stop);
        loading_ = false;
        // Stop is checked before the load's outcome, so a load cut short reports Stopped rather
        // than ModelUnreadable.
        if (stop.stop_requested())
            return Failure{Failure::Kind::Stopped, QStringLiteral("client parti")};
        if (!loaded)
            return Failure{Failure::Kind::ModelUnreadable, loaded.failure().message};
        // A failed load leaves `engine_` null, so the next request tries loading again.
        engine_ = loaded.value();
    }

    audio::local::DecodingOptions options;
    options.withoutTimestamps = !request.timestamps;
    options.sampleLength = engine_->maxTokenContext();
    // An empty language string is treated like none, and the model then detects the language.
    if (request.language && !request.language->isEmpty())
        options.language = request.language;
    else
        options.detectLanguage = true;
    if (const audio::local::Tokenizer *tokenizer = engine_->tokenizer();
        tokenizer && !request.vocabulary.isEmpty()) {
        // A leading space is added before encoding the vocabulary.
        const QList<int> ids = tokenizer->encode(QLatin1Char(' ') + request.vocabulary);
        // Keeps only the last `promptLimit` ids: 300 ids give `mid(77)`, which is the final 223.
        options.promptTokens = ids.mid(std::max<qsizetype>(0, ids.size() - promptLimit));
    }

    auto results = engine_->transcribe(*audio, options, stop);
    // A stop takes precedence over any result or error the engine returned.
    if (stop.stop_requested())
        return Failure{Failure::Kind::Stopped, QStringLiteral("client parti")};
    if (!results)
        return Failure{Failure::Kind::Engine, results.failure().message};
    Transcript transcript;
    QStringList texts;
    for (const audio::local::EngineResult &result : results.value()) {
        texts.append(result.text.trimmed());
        transcript.segments.append(result.segments);
    }
    // QString treats null and empty as equal, so every empty piece is removed and the join has no
    // doubled spaces.
    texts.removeAll(QString());
    transcript.text = texts.join(QLatin1Char(' '));
    return transcript;
}

} // namespace localbackend
