#include "audio/local/transcription_work.h"

#include "platform/audio_file_decoder.h"

#include <QRegularExpression>

#include <vector>

namespace audio::local {

DecodingOptions decodingOptions(
    const std::optional<QString> &language, bool withTimestamps, int maxTokenContext)
{
    DecodingOptions options;
    const bool given = language && !language->isEmpty();
    options.language = given ? language : std::nullopt;
    options.detectLanguage = !given;
    options.sampleLength = maxTokenContext;
    options.withoutTimestamps = !withTimestamps;
    return options;
}

Prompt promptTokens(const Tokenizer *tokenizer, const QString &vocabulary)
{
    Prompt prompt;
    if (vocabulary.isEmpty() || !tokenizer)
        return prompt;
    const int special = tokenizer->firstSpecialToken();
    for (const int id : tokenizer->encode(u' ' + vocabulary.trimmed())) {
        if (id < special)
            prompt.tokens.append(id);
    }
    if (prompt.tokens.size() > maxPromptTokens) {
        prompt.dropped = prompt.tokens.size() - maxPromptTokens;
        prompt.tokens.remove(0, prompt.dropped);
    }
    return prompt;
}

QString joinedText(const QList<EngineResult> &results)
{
    QStringList texts;
    for (const EngineResult &result : results)
        texts.append(result.text);
    return texts.join(u' ');
}

TranscriptSegments cleanSegments(const QList<EngineResult> &results)
{
    static const QRegularExpression markup(QStringLiteral("<\\|[^|]*\\|>"));
    TranscriptSegments kept;
    for (const EngineResult &result : results) {
        for (const EngineSegment &segment : result.segments) {
            const QString text = QString(segment.text).remove(markup).trimmed();
            if (text.isEmpty() || segment.noSpeechProb > 0.6F)
                continue;
            kept.append({double(segment.start), double(segment.end), text});
        }
    }
    return kept;
}

platform::Outcome<WorkDone, LocalWhisperFailure> runTranscription(Engine &engine, const QString &file,
    const std::optional<QString> &language, bool withTimestamps, const QString &vocabulary)
{
    const std::optional<platform::FloatAudio> audio = platform::decodeAudioFileMono(file, Engine::sampleRate);
    if (!audio)
        return LocalWhisperFailure{
            LocalWhisperFailure::Kind::Engine, QStringLiteral("Impossible de lire l’enregistrement.")};
    const std::vector<float> &samples = audio->samples;

    DecodingOptions options = decodingOptions(language, withTimestamps, engine.maxTokenContext());
    WorkDone done;
    done.prompt = promptTokens(engine.tokenizer(), vocabulary);
    options.promptTokens = done.prompt.tokens;
    auto results = engine.transcribe(samples, options, {});
    if (!results)
        return LocalWhisperFailure{LocalWhisperFailure::Kind::Engine, results.failure().message};
    done.results = std::move(results).value();
    return done;
}

} // namespace audio::local
