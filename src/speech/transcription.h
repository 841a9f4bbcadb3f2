#pragma once

#include "speech/window_decoding.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace speech {

class Model;
class ThreadPool;
class Vocabulary;
class Workspace;

struct TranscriptionOptions {
    enum class Task { Transcribe, Translate };
    Task task = Task::Transcribe;
    // Language code ("fr"); none: detected from the first window.
    std::optional<std::string> language;
    bool withoutTimestamps = false;
    // Text tokens of an initial prompt (the user's vocabulary, say); the text decoded so far
    // follows them in later windows' prompts, the last 223 tokens in all.
    std::vector<std::int32_t> promptTokens;
    std::vector<std::int32_t> prefixTokens; // forced at the start of every window's text
    std::vector<std::int32_t> suppressTokens;
    bool suppressBlank = false;
    std::optional<float> maxInitialTimestamp = 1.0f; // seconds; none: no limit
    // Encoder positions per window: 0 for the model's full context (30 s); fewer for short
    // dictations reads only the first positions·20 ms of each window, faster and less accurate.
    int audioContext = 0;
    WindowOptions window;
};

struct TranscriptSpan {
    float start = 0; // seconds from the start of the samples
    float end = 0;
    std::string text;
    std::vector<std::int32_t> tokens;
    float noSpeechProb = 0;
    float avgLogProb = 0;
    float temperature = 0;
};

// What one window gave: its text and its timed segments (none when it was silence).
struct WindowTranscript {
    std::string text;
    std::vector<TranscriptSpan> segments;
    std::string language;
};

// Where a transcription's time went, summed over its windows, in seconds.
struct TranscriptionTimes {
    double logMel = 0;
    double encode = 0; // the encoder
    double crossAttention = 0; // the cross-attention's keys and values
    double decoding = 0; // language detection, the prompt and the decoding loop
    int windows = 0;
};

// Transcribes 16 kHz mono samples window by window: the log-mel of the whole input, then for
// each 30 s window from the seek point, the encoder, the prompt (previous text, start of
// transcript, language, task), the decoding with fallback, the segments between timestamp
// pairs, and the seek to the window's last complete timestamp (or the window's end). Returns
// one entry per decoded window. `stopped` is asked between windows and steps; when it says
// true, transcription ends with what is done so far. The work buffers come from `workspace`
// (made for the model, with room for the options' audio context); `times`, when given, receives
// where the time went.
std::vector<WindowTranscript> transcribe(ThreadPool &pool, const Model &model, Workspace &workspace,
    std::span<const float> samples, const TranscriptionOptions &options,
    const std::function<bool()> &stopped = {}, TranscriptionTimes *times = nullptr);

// Cuts a window's decoded tokens into segments between timestamp pairs (or one segment for the
// whole window when there is no pair), appends them, and returns how many mel frames the window
// consumed: to its last complete timestamp pair, or all `windowFrames` when it ends on a lone
// timestamp or has no pair. `seek` is the window's first frame.
int segmentWindow(const Vocabulary &vocabulary, const WindowDecoding &decoding, int seek, int windowFrames,
    std::vector<TranscriptSpan> &segments);

// The likeliest language of a window's audio: the start-of-transcript token alone through the
// decoder, softmax over the language tokens. Returns its code ("fr").
std::string detectLanguage(ThreadPool &pool, const Model &model, Workspace &workspace,
    std::span<const float> melWindow, int audioContext);

} // namespace speech
