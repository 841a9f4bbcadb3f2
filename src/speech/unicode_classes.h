#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace speech::unicode {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Sorted, disjoint ranges of the letters (general category L*) and numbers (N*).
extern const std::span<const CodePointRange> letters;
extern const std::span<const CodePointRange> numbers;

bool isLetter(char32_t c);
bool isNumber(char32_t c);
// The White_Space property: what "\s" matches.
bool isWhitespace(char32_t c);

// Marks a byte that does not start a valid UTF-8 sequence; such a byte counts as one
// character that is neither letter, number nor space.
constexpr char32_t invalid = 0xFFFFFFFF;

// The character that starts at `text[at]` and the bytes it takes (1 for an invalid byte).
struct Decoded {
    char32_t c;
    std::size_t length;
};
Decoded decodeAt(std::string_view text, std::size_t at);

} // namespace speech::unicode
