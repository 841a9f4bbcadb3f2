// libFuzzer entry point for the tokenizer (built with clang by scripts/fuzz-speech-loader.sh):
// any bytes encode, and decode back to themselves with U+FFFD where they were not UTF-8.
#include "speech/pre_split.h"
#include "speech/tokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Built once per process. All 256 single bytes are tokens, so any input can be encoded, and the
// multi-byte words give merges to apply. The fuzzer cannot run without a vocabulary, so failure
// aborts.
const speech::Vocabulary &vocabulary()
{
    static const speech::Vocabulary v = [] {
        std::vector<std::string> tokens;
        for (int b = 0; b < 256; ++b)
            tokens.emplace_back(1, char(b));
        for (const char *word : {"\xc3\xa9", " l", " le", "es", " les", "on", "ou", "our", "jour", "bon",
                 "bonjour", " bonjour", "  ", "\n\n", "'s", "20", "2025"})
            tokens.emplace_back(word);
        std::string error;
        auto made = speech::Vocabulary::make(std::int32_t(tokens.size()) + 1509 + 99, tokens, &error);
        if (!made)
            std::abort();
        return std::move(*made);
    }();
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // The pieces must be non-empty, follow one another with no gap or overlap, and end exactly at
    // the end of the input, before the encode/decode round trip is checked against the input with
    // invalid UTF-8 replaced.
    std::size_t covered = 0;
    for (const std::string_view piece : speech::preSplit(text)) {
        if (piece.empty() || piece.data() != text.data() + covered)
            std::abort();
        covered += piece.size();
    }
    if (covered != text.size())
        std::abort();
    const speech::Tokenizer tokenizer(vocabulary());
    if (tokenizer.decode(tokenizer.encode(text)) != speech::validUtf8(text))
        std::abort();
    return 0;
}
