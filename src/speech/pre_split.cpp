#include "speech/pre_split.h"

#include "speech/unicode_classes.h"

namespace speech {
namespace {

using unicode::decodeAt;

enum class Kind { Letter, Number, Space, Other };

Kind kindOf(char32_t c)
{
    if (unicode::isLetter(c))
        return Kind::Letter;
    if (unicode::isNumber(c))
        return Kind::Number;
    if (unicode::isWhitespace(c))
        return Kind::Space;
    return Kind::Other;
}

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : text_(text)
    {
    }

    bool atEnd(std::size_t at) const { return at >= text_.size(); }
    Kind kindAt(std::size_t at) const { return kindOf(decodeAt(text_, at).c); }
    std::size_t next(std::size_t at) const { return at + decodeAt(text_, at).length; }

    // End of the run of characters of kind `kind` that starts at `at` (at itself when none).
    std::size_t runEnd(std::size_t at, Kind kind) const
    {
        while (!atEnd(at) && kindAt(at) == kind)
            at = next(at);
        return at;
    }

    // 's 't 're 've 'm 'll 'd: the length of the contraction at `at`, or 0.
    std::size_t contraction(std::size_t at) const
    {
        if (text_[at] != '\'' || at + 1 >= text_.size())
            return 0;
        const char a = text_[at + 1];
        if (a == 's' || a == 't' || a == 'm' || a == 'd')
            return 2;
        if (at + 2 < text_.size()) {
            const char b = text_[at + 2];
            if ((a == 'r' && b == 'e') || (a == 'v' && b == 'e') || (a == 'l' && b == 'l'))
                return 3;
        }
        return 0;
    }

    // The length of the piece that starts at `at`.
    std::size_t pieceAt(std::size_t at) const
    {
        if (const std::size_t n = contraction(at))
            return n;
        // " ?X+" for letters, numbers, then anything else but spaces.
        const std::size_t afterSpace = text_[at] == ' ' ? at + 1 : at;
        if (!atEnd(afterSpace)) {
            const Kind kind = kindAt(afterSpace);
            if (kind != Kind::Space)
                return runEnd(afterSpace, kind) - at;
        }
        // "\s+(?!\S)": the spaces, less the last one when text follows them; else "\s+".
        const std::size_t end = runEnd(at, Kind::Space);
        if (atEnd(end))
            return end - at;
        std::size_t last = at; // start of the run's last character
        for (std::size_t p = at; p < end; p = next(p))
            last = p;
        return last > at ? last - at : end - at;
    }

private:
    std::string_view text_;
};

} // namespace

std::vector<std::string_view> preSplit(std::string_view text)
{
    std::vector<std::string_view> pieces;
    const Scanner scanner(text);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = scanner.pieceAt(at);
        pieces.push_back(text.substr(at, length));
        at += length;
    }
    return pieces;
}

} // namespace speech
