/*
 * Turns audio samples into per-window transcripts. A log-mel spectrogram is cut into windows, each
 * window is encoded and turned into a cross-attention cache, and decodeWindow samples tokens from
 * ModelLogitSource over that cache. Each window's prompt carries recent decoded text, the start
 * token, the language and the task; when no language is given, it is detected once from the first
 * window. segmentWindow turns the tokens into timed spans and says how far to move seek, silent
 * windows are skipped whole, and the stage times go out through `times`.
 */
#include "speech/transcription.h"

#include "speech/decoder.h"
#include "speech/encoder.h"
#include "speech/log_mel.h"
#include "speech/model.h"
#include "speech/thread_pool.h"
#include "speech/tokenizer.h"
#include "speech/workspace.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace speech {

namespace {

// The previous text in a prompt: at most this many tokens after the start-of-previous token
// (half the decoder's context, less that token).
constexpr std::size_t promptTokenLimit = 223;
// Fewer mel frames than this left (0.1 s) are not worth a window.
constexpr int minimumFrames = 10;
// A timestamp step is 20 ms, two mel frames.
constexpr int framesPerTimestamp = 2;
constexpr float secondsPerFrame = float(hopLength) / sampleRate;

// Seconds since the last lap.
class Stopwatch {
public:
    // Seconds since construction or since the previous lap; each call restarts the count.
    double lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The model's logits over one window's audio, each candidate sequence with its own copy of the
// prompt's self-attention cache.
class ModelLogitSource final : public LogitSource {
public:
    ModelLogitSource(ThreadPool &pool, const Model &model, Workspace &workspace,
        const CrossAttentionCache &cross, const std::function<bool()> &stopped)
        : pool_(pool)
        , model_(model)
        , workspace_(workspace)
        , cross_(cross)
        , stopped_(stopped)
    {
    }

    // Runs the whole prompt on a fresh cache and asks only for the rows it needs: tokens of size 5
    // with sotIndex 2 ask for rows {4, 2}, and when sot is the last token one row serves both.
    PromptLogits prompt(std::span<const std::int32_t> tokens, int sotIndex) override
    {
        promptCache_ = emptySelfAttentionCache(model_);
        const int last = int(tokens.size()) - 1;
        std::vector<int> rows{last};
        if (sotIndex != last)
            rows.push_back(sotIndex);
        auto logits = decode(pool_, model_, workspace_, cross_, promptCache_, tokens, rows);
        PromptLogits out;
        out.last = std::move(logits[0]);
        out.sot = sotIndex == last ? out.last : std::move(logits[1]);
        return out;
    }

    // Each sequence gets its own copy of the prompt's cache so that the candidates can extend it
    // apart.
    void fork(int count) override { sequences_.assign(std::size_t(count), promptCache_); }

    std::vector<float> next(int sequence, std::int32_t token) override
    {
        // Checked before every step; transcribe catches the throw and stops without keeping this
        // window.
        if (stopped_ && stopped_())
            throw TranscriptionStopped{};
        const std::int32_t tokens[1] = {token};
        const int rows[1] = {0};
        return std::move(
            decode(pool_, model_, workspace_, cross_, sequences_[std::size_t(sequence)], tokens, rows)[0]);
    }

    struct TranscriptionStopped { };

private:
    ThreadPool &pool_;
    const Model &model_;
    Workspace &workspace_;
    const CrossAttentionCache &cross_;
    const std::function<bool()> &stopped_;
    SelfAttentionCache promptCache_;
    std::vector<SelfAttentionCache> sequences_;
};

std::string languageOf(
    ThreadPool &pool, const Model &model, Workspace &workspace, const CrossAttentionCache &cross)
{
    const Vocabulary &vocabulary = model.vocabulary();
    const SpecialTokens &special = vocabulary.special();
    // An English-only model is never asked; its language is "en".
    if (!vocabulary.multilingual())
        return "en";
    SelfAttentionCache cache = emptySelfAttentionCache(model);
    const std::int32_t sot[1] = {special.sot};
    const int rows[1] = {0};
    const std::vector<float> logits = decode(pool, model, workspace, cross, cache, sot, rows)[0];
    // Logit indices are token ids, so the argmax over the language range, offset from
    // logits.begin(), is the language token itself.
    const auto first = logits.begin() + special.firstLanguage;
    const auto best = std::max_element(first, first + special.languageCount);
    return std::string(vocabulary.languageCode(std::int32_t(best - logits.begin())));
}

std::string textOf(const Vocabulary &vocabulary, std::span<const std::int32_t> tokens)
{
    std::string text;
    // Keeps text tokens only, dropping timestamps and other special tokens.
    for (const std::int32_t token : tokens)
        if (vocabulary.isText(token))
            text += vocabulary.bytes(token);
    // A character cut between two windows' tokens must not reach the caller as broken UTF-8.
    return validUtf8(text);
}

TranscriptSpan spanOf(const Vocabulary &vocabulary, std::span<const std::int32_t> tokens, float start,
    float end, const WindowDecoding &decoding)
{
    TranscriptSpan span;
    span.start = start;
    span.end = end;
    span.text = textOf(vocabulary, tokens);
    span.tokens.assign(tokens.begin(), tokens.end());
    span.noSpeechProb = decoding.noSpeechProb;
    span.avgLogProb = decoding.avgLogProb;
    span.temperature = decoding.temperature;
    return span;
}

} // namespace

// Cuts a window's tokens at each pair of consecutive timestamps and returns the mel frames
// consumed. With begin T and 10 ms frames, [T, a, T+50, T+50, b, T+100] gives spans of 0–1 s and
// 1–2 s, and the whole window is consumed because it ends on a lone timestamp.
int segmentWindow(const Vocabulary &vocabulary, const WindowDecoding &decoding, int seek, int windowFrames,
    std::vector<TranscriptSpan> &segments)
{
    const SpecialTokens &special = vocabulary.special();
    const std::vector<std::int32_t> &tokens = decoding.tokens;
    const float offset = float(seek) * secondsPerFrame;
    const auto isTimestamp = [&](std::size_t i) { return tokens[i] >= special.timestampBegin; };
    const auto seconds = [&](std::int32_t token) {
        return offset + float(token - special.timestampBegin) * framesPerTimestamp * secondsPerFrame;
    };

    std::vector<std::size_t> pairEnds; // index after each pair of consecutive timestamps
    for (std::size_t i = 1; i < tokens.size(); ++i)
        if (isTimestamp(i) && isTimestamp(i - 1))
            pairEnds.push_back(i);
    // True when the last token is a timestamp not preceded by another, including a window whose
    // only token is a timestamp.
    const bool endsOnLoneTimestamp = tokens.size() >= 1 && isTimestamp(tokens.size() - 1)
        && (tokens.size() < 2 || !isTimestamp(tokens.size() - 2));

    if (!pairEnds.empty()) {
        if (endsOnLoneTimestamp)
            pairEnds.push_back(tokens.size());
        std::size_t last = 0;
        for (const std::size_t end : pairEnds) {
            const std::span<const std::int32_t> slice(tokens.data() + last, end - last);
            segments.push_back(
                spanOf(vocabulary, slice, seconds(slice.front()), seconds(slice.back()), decoding));
            last = end;
        }
        if (endsOnLoneTimestamp)
            return windowFrames;
        // Without a closing lone timestamp, the window resumes at the last pair: [T, a, T+50,
        // T+50, b] returns 100 frames, so the audio after that point is decoded again in the next
        // window.
        const int consumed = (tokens[last - 1] - special.timestampBegin) * framesPerTimestamp;
        // A window whose last pair sits at 0.00 would never move on.
        return consumed > 0 ? std::min(consumed, windowFrames) : windowFrames;
    }

    // With no pair there is one span over the window, ending at the last timestamp when it is past
    // T: T+150 gives 3 s, while a lone T leaves the full window.
    float duration = float(windowFrames) * secondsPerFrame;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it)
        if (*it >= special.timestampBegin) {
            if (*it != special.timestampBegin)
                duration = float(*it - special.timestampBegin) * framesPerTimestamp * secondsPerFrame;
            break;
        }
    segments.push_back(spanOf(vocabulary, tokens, offset, offset + duration, decoding));
    return windowFrames;
}

std::string detectLanguage(ThreadPool &pool, const Model &model, Workspace &workspace,
    std::span<const float> melWindow, int audioContext)
{
    const EncodedAudio audio = encode(pool, model, workspace, melWindow, audioContext);
    return languageOf(pool, model, workspace, crossAttentionCache(pool, model, workspace, audio));
}

std::vector<WindowTranscript> transcribe(ThreadPool &pool, const Model &model, Workspace &workspace,
    std::span<const float> samples, const TranscriptionOptions &options, const std::function<bool()> &stopped,
    TranscriptionTimes *times)
{
    TranscriptionTimes spent;
    Stopwatch clock;
    const auto &hp = model.hparams();
    const Vocabulary &vocabulary = model.vocabulary();
    const SpecialTokens &special = vocabulary.special();
    // A zero or negative audioContext means the model's full context; larger values are capped at
    // it.
    const int context
        = options.audioContext > 0 ? std::min(options.audioContext, hp.nAudioCtx) : hp.nAudioCtx;
    // Two mel frames per context position: a context of 1500 reads 3000 frames, which is 30 s at
    // 10 ms a frame.
    const int windowMelFrames = 2 * context;

    const LogMel mel = logMelSpectrogram(pool, samples, model.melFilters().data, hp.nMels);
    spent.logMel += clock.lap();

    FilterContext filters;
    filters.special = &special;
    filters.vocabularySize = hp.nVocab;
    filters.withoutTimestamps = options.withoutTimestamps;
    filters.suppressTokens = options.suppressTokens;
    filters.suppressBlank = options.suppressBlank;
    filters.blankToken = vocabulary.find(" ");
    // Converts seconds to a timestamp index at 20 ms a step: 1.0 s gives 50.
    if (options.maxInitialTimestamp)
        filters.maxInitialTimestampIndex = int(std::lround(*options.maxInitialTimestamp / 0.02f));

    // Set once: when not given, it is detected on the first window and kept for all later ones.
    std::optional<std::string> language = options.language;
    if (language && vocabulary.multilingual() && !vocabulary.languageToken(*language))
        language.reset(); // a code this model does not know: let it detect the language
    std::vector<std::int32_t> history; // prompt tokens, then every decoded token
    // Caller prompt tokens that are not text are dropped.
    for (const std::int32_t token : options.promptTokens)
        if (vocabulary.isText(token))
            history.push_back(token);
    std::size_t historyStart = 0;

    std::vector<WindowTranscript> out;
    int seek = 0;
    // Stops when fewer than minimumFrames remain; the last window may hold fewer content frames
    // than windowMelFrames.
    while (mel.contentFrames - seek >= minimumFrames) {
        if (stopped && stopped())
            break;
        const int windowFrames = std::min(windowMelFrames, mel.contentFrames - seek);
        const std::vector<float> window = mel.window(seek, windowMelFrames);
        // Discards the time since the last lap, so encode is charged only for its own work.
        clock.lap();
        const EncodedAudio audio = encode(pool, model, workspace, window, context);
        spent.encode += clock.lap();
        const CrossAttentionCache cross = crossAttentionCache(pool, model, workspace, audio);
        spent.crossAttention += clock.lap();
        ++spent.windows;
        if (!language)
            language = languageOf(pool, model, workspace, cross);

        std::vector<std::int32_t> prompt;
        if (history.size() > historyStart) {
            prompt.push_back(special.startOfPrev);
            // Takes at most promptTokenLimit of the newest tokens, never older than historyStart:
            // 300 tokens from start 0 give the last 223, and from start 290 only 10.
            const std::size_t from
                = std::max(historyStart, history.size() - std::min(history.size(), promptTokenLimit));
            prompt.insert(prompt.end(), history.begin() + std::ptrdiff_t(from), history.end());
        }
        const int sotIndex = int(prompt.size());
        prompt.push_back(special.sot);
        if (vocabulary.multilingual()) {
            // The language token of the chosen code, or the first language token when there is
            // none.
            prompt.push_back(vocabulary.languageToken(*language).value_or(special.firstLanguage));
            prompt.push_back(options.task == TranscriptionOptions::Task::Translate ? special.translate
                                                                                   : special.transcribe);
        }
        if (options.withoutTimestamps)
            prompt.push_back(special.noTimestamps);
        for (const std::int32_t token : options.prefixTokens)
            if (vocabulary.isText(token))
                prompt.push_back(token);

        WindowOptions windowOptions = options.window;
        // Sampling may not pass the text context: with 448 positions and a prompt of 230 tokens,
        // at most 218 tokens are sampled.
        windowOptions.sampleLength
            = std::clamp(windowOptions.sampleLength, 0, hp.nTextCtx - int(prompt.size()));
        ModelLogitSource source(pool, model, workspace, cross, stopped);
        WindowDecoding decoding;
        try {
            decoding = decodeWindow(source, prompt, sotIndex, filters, windowOptions, vocabulary);
        } catch (const ModelLogitSource::TranscriptionStopped &) {
            break;
        }
        spent.decoding += clock.lap();

        // A silent window adds no transcript and no history; seek skips all of its content frames.
        if (isSilence(decoding, windowOptions)) {
            seek += windowFrames;
            continue;
        }
        WindowTranscript transcript;
        transcript.language = *language;
        transcript.text = textOf(vocabulary, decoding.tokens);
        // segmentWindow may move seek by less than windowFrames, so the next window can start
        // inside this one.
        seek += segmentWindow(vocabulary, decoding, seek, windowFrames, transcript.segments);
        out.push_back(std::move(transcript));

        // Every decoded token goes in, timestamps included, and becomes prompt for later windows.
        history.insert(history.end(), decoding.tokens.begin(), decoding.tokens.end());
        // Text decoded hot is unreliable context for the next window.
        if (decoding.temperature > 0.5f)
            historyStart = history.size();
    }
    // Also written after a stop, with the time spent up to then.
    if (times)
        *times = spent;
    return out;
}

} // namespace speech
