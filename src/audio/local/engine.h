#pragma once

// The on-device speech engine, as the on-device model (LocalWhisper) drives it.
//
// LocalWhisper owns the model file (download, verification, marker), the exclusive-use queue
// and the clean-up of what comes back; an Engine only turns samples into text. The real engine
// reads whisper.cpp's single-file format ("ggml-<name>.bin") and lives in src/speech; it plugs
// in by implementing EngineLoader and Engine below and returning its loader from
// defaultEngineLoader() (src/audio/local/default_engine_loader.cpp), with parlio_audio linking
// its library. This header needs only Qt Core, the standard library and platform/outcome.h, so
// the engine's library includes it without linking parlio_audio.
//
// Threads: LocalWhisper calls EngineLoader::load() and every Engine member on a worker thread,
// never on the main thread, and never two calls on one Engine at a time. An Engine may be
// destroyed on any thread once no call is running.
//
// Stability: other libraries implement this interface. Add to it; do not change what is here.

#include "platform/outcome.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <stop_token>

namespace audio::local {

// The decoding settings of one transcription. The defaults are the ones both of LocalWhisper's
// requests use; only `withoutTimestamps`, `language`/`detectLanguage`, `sampleLength` and
// `promptTokens` change between calls.
struct DecodingOptions {
    enum class Task { Transcribe, Translate };

    bool verbose = false;
    Task task = Task::Transcribe;
    // The language code ("fr", "en", …); none with detectLanguage on: the model detects it.
    std::optional<QString> language;
    bool detectLanguage = false;
    // Greedy decoding at 0.0; on a failed window the engine retries at 0.2, 0.4, … at most
    // `temperatureFallbackCount` more times.
    float temperature = 0.0F;
    float temperatureIncrementOnFallback = 0.2F;
    int temperatureFallbackCount = 5;
    // The most tokens decoded per 30 s window (LocalWhisper passes Engine::maxTokenContext()).
    int sampleLength = 224;
    int topK = 5;
    bool usePrefillPrompt = true;
    // Text without special-token markup ("<|fr|>", "<|0.00|>", …).
    bool skipSpecialTokens = true;
    // On: one segment per window, no timestamp tokens decoded.
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    std::optional<float> maxInitialTimestamp;
    std::optional<float> maxWindowSeek;
    QList<float> clipTimestamps;
    float windowClipTime = 1.0F;
    // Previous-text prompt (after the startofprev token): text token ids only, at most the
    // last 223 (the decoder's context is 448 positions).
    QList<int> promptTokens;
    QList<int> prefixTokens;
    bool suppressBlank = false;
    QList<int> suppressTokens;
    // A window whose text compresses better than this (gzip ratio) is decoded again warmer.
    std::optional<float> compressionRatioThreshold = 2.4F;
    // A window whose average log-probability is below this is decoded again warmer.
    std::optional<float> logProbThreshold = -1.0F;
    std::optional<float> firstTokenLogProbThreshold = -1.5F;
    // Above this no-speech probability (with a low log-probability) a window is silence.
    std::optional<float> noSpeechThreshold = 0.6F;
    std::optional<int> concurrentWorkerCount;
};

// One timed stretch of decoded text, in seconds from the start of the samples.
struct EngineSegment {
    float start = 0;
    float end = 0;
    QString text;
    // Softmax at the nospeech token of the window's first logits at the SOT position.
    float noSpeechProb = 0;

    bool operator==(const EngineSegment &) const = default;
};

// What the engine made of one 30 s window (or of the whole input when it is shorter).
struct EngineResult {
    QString text;
    QList<EngineSegment> segments;
    // The language code used or detected.
    QString language;

    bool operator==(const EngineResult &) const = default;
};

// Why loading or transcribing failed, in words a user may read.
struct EngineFailure {
    QString message;
};

// The model's text tokenizer (byte-level BPE over the file's vocabulary).
class Tokenizer {
public:
    virtual ~Tokenizer() = default;
    // The token ids of `text` (no special tokens added).
    virtual QList<int> encode(const QString &text) const = 0;
    // The id of the first special token (end of text); every id below it is text.
    virtual int firstSpecialToken() const = 0;
};

// A loaded model, ready to transcribe.
class Engine {
public:
    static constexpr int sampleRate = 16000;

    virtual ~Engine() = default;
    // Null when the model has no usable tokenizer; the prompt is then left out.
    virtual const Tokenizer *tokenizer() const = 0;
    // The most tokens the decoder produces per window.
    virtual int maxTokenContext() const = 0;
    // Transcribes 16 kHz mono samples (−1…1). `stop` may be ignored; when honoured, a stopped
    // transcription ends with a failure.
    virtual platform::Outcome<QList<EngineResult>, EngineFailure> transcribe(
        std::span<const float> samples, const DecodingOptions &options, std::stop_token stop)
        = 0;
};

// Makes an Engine from a model file.
class EngineLoader {
public:
    virtual ~EngineLoader() = default;
    // False when this machine cannot run the engine at all (a missing instruction set, …);
    // the on-device model is then "unsupported" for the whole run.
    virtual bool runsHere() const { return true; }
    // Reads and checks the model file and builds the engine; a failure for a file it cannot
    // read, never a crash. `stop` is requested when the load is no longer wanted.
    virtual platform::Outcome<std::shared_ptr<Engine>, EngineFailure> load(
        const QString &modelFile, std::stop_token stop)
        = 0;
};

// The program's engine loader (the real engine once it is built; until then one that fails
// with a message).
std::shared_ptr<EngineLoader> defaultEngineLoader();

} // namespace audio::local
