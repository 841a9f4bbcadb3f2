#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace speech {

// Ids of the special tokens, which follow the stored text tokens. Multilingual (51865 ids):
// EOT 50257, SOT 50258, 99 languages from 50259 (fr 50265), translate 50358 … timestamp
// 0.00 s at 50364. ".en" (51864): every id one lower, EOT is the last stored token. large-v3
// (51866): 100 languages, so translate and everything after move up by one.
struct SpecialTokens {
    std::int32_t eot = 0;
    std::int32_t sot = 0;
    std::int32_t firstLanguage = 0; // SOT + 1
    std::int32_t languageCount = 0; // 99, or 100 for large-v3
    std::int32_t translate = 0;
    std::int32_t transcribe = 0;
    std::int32_t startOfLm = 0;
    std::int32_t startOfPrev = 0;
    std::int32_t noSpeech = 0;
    std::int32_t noTimestamps = 0;
    std::int32_t timestampBegin = 0; // 0.00 s; timestampBegin + i is i * 0.02 s, i in 0..1500

    static constexpr std::int32_t timestampCount = 1501;

    std::int32_t timestamp(int index) const { return timestampBegin + index; }
    bool isTimestamp(std::int32_t id) const
    {
        return id >= timestampBegin && id < timestampBegin + timestampCount;
    }
    bool isLanguage(std::int32_t id) const
    {
        return id >= firstLanguage && id < firstLanguage + languageCount;
    }
};

// A model's vocabulary: the byte strings of the text tokens (id = BPE rank) and the ids of the
// special tokens.
class Vocabulary {
public:
    // The vocabulary of a file that stores `tokens` (id order) and declares `nVocab` ids in all.
    // The layout is told by the difference: nVocab - tokens = 1509 + languages, with 99
    // languages (EOT = tokens.size()) or 100 (large-v3), or 98 for ".en" files, whose last
    // stored token is EOT itself. Fails, with the reason in `error`, when nVocab fits none of
    // these, or when a single-byte token or " " is missing (the tokenizer needs all 256 bytes).
    static std::optional<Vocabulary> make(
        std::int32_t nVocab, std::vector<std::string> tokens, std::string *error);

    std::int32_t size() const { return nVocab_; } // every id, special ones included
    std::int32_t storedCount() const { return std::int32_t(tokens_.size()); }
    bool multilingual() const { return multilingual_; }
    const SpecialTokens &special() const { return special_; }

    // Ids below EOT are text: their bytes make the transcript.
    bool isText(std::int32_t id) const { return id >= 0 && id < special_.eot; }
    // The stored bytes of a text token; empty for any other id.
    std::string_view bytes(std::int32_t id) const;
    // The token's name for logs and tests: the bytes of a text token, "<|endoftext|>",
    // "<|fr|>", "<|transcribe|>", "<|0.02|>" and so on for the special ones, "" out of range.
    std::string name(std::int32_t id) const;
    // The text token whose bytes are exactly `bytes` (the lowest id when several are), or nothing.
    std::optional<std::int32_t> find(std::string_view bytes) const;
    // The token of language `code` ("fr"), or nothing when this vocabulary has no such language.
    std::optional<std::int32_t> languageToken(std::string_view code) const;
    // The code of a language token ("fr"), or empty.
    std::string_view languageCode(std::int32_t id) const;

    Vocabulary(const Vocabulary &other);
    Vocabulary &operator=(const Vocabulary &other);
    Vocabulary(Vocabulary &&) noexcept = default;
    Vocabulary &operator=(Vocabulary &&) noexcept = default;
    ~Vocabulary() = default;

private:
    Vocabulary() = default;
    void index();

    std::int32_t nVocab_ = 0;
    bool multilingual_ = true;
    SpecialTokens special_;
    std::vector<std::string> tokens_;
    std::unordered_map<std::string_view, std::int32_t> ids_; // views into tokens_
};

} // namespace speech
