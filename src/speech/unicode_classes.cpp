/*
 * Classifies code points as letters, numbers or whitespace, and decodes one UTF-8 character at a
 * time. ASCII is tested with arithmetic; other code points are found by binary search in the
 * sorted range tables. The invalid marker that decodeAt returns for a bad byte is never a letter
 * or a number.
 */
#include "speech/unicode_classes.h"

#include <algorithm>

namespace speech::unicode {
namespace {

// upper_bound finds the first range that starts after c, so only the range just before it can hold
// c. With ranges {0x41,0x5a} and {0x61,0x7a}, c=0x62 stops at the end and is checked against 0x7a.
bool inRanges(std::span<const CodePointRange> ranges, char32_t c)
{
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
        [](char32_t value, const CodePointRange &r) { return value < r.first; });
    return it != ranges.begin() && c <= std::prev(it)->last;
}

} // namespace

bool isLetter(char32_t c)
{
    // OR-ing in 0x20 folds upper case onto lower case, so 'A' (0x41) becomes 'a' (0x61) and one
    // range test covers both cases.
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return c != invalid && inRanges(letters, c);
}

bool isNumber(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return c != invalid && inRanges(numbers, c);
}

bool isWhitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f
        || c == 0x3000;
}

Decoded decodeAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // text[at] must exist, because nothing here checks it. The lead byte sets the length and its
    // payload bits: for "é", C3 A9 gives 0x03, then (0x03<<6)|0x29 = 0xE9 in 2 bytes.
    const unsigned char b0 = byte(at);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t length;
    char32_t c;
    char32_t min;
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        length = 2;
        c = b0 & 0x1f;
        min = 0x80;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        length = 3;
        c = b0 & 0x0f;
        min = 0x800;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        length = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return {invalid, 1};
    }
    if (at + length > text.size())
        return {invalid, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xc0) != 0x80)
            return {invalid, 1};
        c = (c << 6) | (b & 0x3f);
    }
    // Lead bytes C0, C1 and F5 to FF were already refused. This check also rejects overlong 3- and
    // 4-byte forms, values past 0x10FFFF and UTF-16 surrogates.
    if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return {invalid, 1};
    return {c, length};
}

} // namespace speech::unicode
