#pragma once

#include "audio/local/engine.h"
#include "audio/local_whisper.h"
#include "audio/transcript_segment.h"
#include "platform/outcome.h"

#include <QList>
#include <QString>

#include <optional>

// What one transcription on the on-device engine does, apart from the queue: the decoding
// options, the prompt made of the user's vocabulary, the run itself on a decoded file, and
// the clean-up of the timed segments.
namespace audio::local {

// The decoder reads 448 positions; the previous-text prompt may take at most 223 of them
// (whisper's own limit), or the window has no room left to decode.
inline constexpr int maxPromptTokens = 223;

// The options of a dictation (`withTimestamps` false) or of timed segments. No language, or an
// empty one, lets the model detect it.
DecodingOptions decodingOptions(
    const std::optional<QString> &language, bool withTimestamps, int maxTokenContext);

struct Prompt {
    QList<int> tokens;
    // Text tokens left out from the front because the prompt was too long.
    qsizetype dropped = 0;
};

// The vocabulary as a prompt: " " + the trimmed text, encoded, special tokens left out, the
// last maxPromptTokens kept. Empty when the vocabulary is empty or there is no tokenizer.
Prompt promptTokens(const Tokenizer *tokenizer, const QString &vocabulary);

// The dictation's text: every result's text in order, one space between them, untrimmed.
QString joinedText(const QList<EngineResult> &results);

// The timed segments a meeting keeps: special-token markup ("<|…|>") removed, text trimmed,
// empty segments and those whose no-speech probability is above 0.6 left out.
TranscriptSegments cleanSegments(const QList<EngineResult> &results);

struct WorkDone {
    QList<EngineResult> results;
    Prompt prompt;
};

// Decodes `file` to 16 kHz mono and transcribes it with `engine`. Runs on a worker thread.
platform::Outcome<WorkDone, LocalWhisperFailure> runTranscription(Engine &engine, const QString &file,
    const std::optional<QString> &language, bool withTimestamps, const QString &vocabulary);

} // namespace audio::local
