#pragma once

#include "speech/vocabulary.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace speech {

// Text to token ids and back, over a model's vocabulary, as OpenAI's Whisper tokenizer does it
// (tiktoken): the text is pre-split (pre_split.h), then each piece's bytes are merged pair by
// pair, always the pair whose merged bytes have the lowest rank (= id) first.
class Tokenizer {
public:
    // Keeps a reference: `vocabulary` must outlive the tokenizer.
    explicit Tokenizer(const Vocabulary &vocabulary);

    const Vocabulary &vocabulary() const { return vocabulary_; }

    // The text tokens of UTF-8 `text`; no special token is added or recognised.
    std::vector<std::int32_t> encode(std::string_view text) const;

    // The UTF-8 text of the text tokens among `ids` (special tokens are left out); bytes that
    // do not form valid UTF-8 become U+FFFD.
    std::string decode(std::span<const std::int32_t> ids) const;

private:
    void encodePiece(std::string_view piece, std::vector<std::int32_t> &out) const;

    const Vocabulary &vocabulary_;
};

// Joins the bytes of tokens as they are decoded one by one: a character split across tokens
// is held back until its last byte arrives, so every piece handed out is valid UTF-8.
class Utf8Stream {
public:
    // The text that `bytes` complete (may be empty).
    std::string push(std::string_view bytes);
    // What is still held back, as U+FFFD for each incomplete character; the stream is empty after.
    std::string finish();

private:
    std::string pending_;
};

// `bytes` with every byte that does not belong to a valid UTF-8 character replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);

} // namespace speech
