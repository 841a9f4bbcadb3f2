/*
 * Reads JSON values one at a time straight from a byte range: each reader skips blanks, checks the
 * next token and moves p_ only past what it accepted. string() converts an escape-free run in one
 * step, or else rebuilds the bytes while decoding escapes; both paths end in decoded(), which
 * flags bytes that are not UTF-8. number() checks the grammar with skipNumber() before from_chars
 * converts it, and skip() leaves nesting to the scanner.
 */
#include "meeting/json_reader.h"

#include "store/json_scan.h"

#include <QByteArrayView>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void JsonReader::blanks()
{
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
}

bool JsonReader::take(char c)
{
    blanks();
    if (p_ < end_ && *p_ == c) {
        ++p_;
        return true;
    }
    return false;
}

bool JsonReader::next(char c)
{
    blanks();
    return p_ < end_ && *p_ == c;
}

bool JsonReader::atEnd()
{
    blanks();
    return p_ == end_;
}

// Skips no blanks itself, so boolean() and null() call blanks() first; matches the bytes exactly,
// advancing only on a full match.
bool JsonReader::word(const char *text)
{
    const size_t length = std::strlen(text);
    if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, text, length) != 0)
        return false;
    p_ += length;
    return true;
}

std::optional<QString> JsonReader::string()
{
    if (!take('"'))
        return std::nullopt;
    const char *start = p_;
    // Most texts have no escape: one conversion of the whole run.
    while (p_ < end_ && *p_ != '"' && *p_ != '\\') {
        // JSON requires characters below 0x20 to be escaped, so a raw one fails the whole string.
        if (static_cast<unsigned char>(*p_) < 0x20)
            return std::nullopt;
        ++p_;
    }
    if (p_ == end_)
        return std::nullopt;
    if (*p_ == '"') {
        const QByteArrayView text(start, p_);
        ++p_;
        return decoded(text);
    }
    // The run before the first backslash is kept as read; from here on the loop copies byte by
    // byte and decodes each escape.
    QByteArray bytes(start, p_ - start);
    while (p_ < end_ && *p_ != '"') {
        const char c = *p_++;
        if (static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
        if (c != '\\') {
            bytes.append(c);
            continue;
        }
        if (p_ == end_)
            return std::nullopt;
        const char escaped = *p_++;
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            bytes.append(escaped);
            break;
        case 'b':
            bytes.append('\b');
            break;
        case 'f':
            bytes.append('\f');
            break;
        case 'n':
            bytes.append('\n');
            break;
        case 'r':
            bytes.append('\r');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'u': {
            const auto unit = [this]() -> int {
                if (end_ - p_ < 4)
                    return -1;
                int value = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexValue(p_[i]);
                    if (digit < 0)
                        return -1;
                    value = value * 16 + digit;
                }
                p_ += 4;
                return value;
            };
            const int first = unit();
            if (first < 0)
                return std::nullopt;
            char32_t code = static_cast<char32_t>(first);
            if (first >= 0xD800 && first <= 0xDBFF && end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u') {
                const char *back = p_;
                p_ += 2;
                // When the second unit is not a low surrogate, or not four hex digits, p_ goes
                // back to its backslash so that escape is read again on its own, and the first
                // becomes U+FFFD.
                const int second = unit();
                if (second >= 0xDC00 && second <= 0xDFFF)
                    code = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
                else
                    p_ = back;
            }
            // A lone surrogate becomes the replacement character, as any converter does.
            if (code >= 0xD800 && code <= 0xDFFF)
                code = 0xFFFD;
            bytes.append(QString::fromUcs4(&code, 1).toUtf8());
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (p_ == end_)
        return std::nullopt;
    ++p_;
    return decoded(bytes);
}

// A byte that is not UTF-8 is one the file held (escapes give whole characters): it costs that
// character alone (the decoder puts U+FFFD in its place), and the text is known to differ from
// what was written.
QString JsonReader::decoded(QByteArrayView bytes)
{
    // Once set, the flag stays set for the reader's life.
    if (!bytes.isValidUtf8())
        replaced_ = true;
    return QString::fromUtf8(bytes);
}

std::optional<double> JsonReader::number()
{
    blanks();
    const char *start = p_;
    if (!skipNumber())
        return std::nullopt;
    double value = 0;
    const std::from_chars_result read = std::from_chars(start, p_, value);
    // from_chars reports both overflow and underflow as out of range, so the text is searched for
    // "e-" or "E-": "1e-400" reads 0.0, "-1e400" reads -HUGE_VAL.
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond what a double holds: infinitely large, or as good as zero.
        bool tiny = false;
        for (const char *c = start; c < p_; ++c)
            tiny = tiny || ((*c == 'e' || *c == 'E') && c + 1 < p_ && c[1] == '-');
        return tiny ? 0.0 : (*start == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    // The conversion must consume exactly the characters skipNumber() accepted.
    if (read.ec != std::errc() || read.ptr != p_)
        return std::nullopt;
    return value;
}

// Follows the JSON number grammar: optional minus, a lone 0 or a digit run, then an optional
// fraction and an optional signed exponent, each needing digits. p_ moves only on success.
bool JsonReader::skipNumber()
{
    const char *at = p_;
    const auto digits = [&at, this] {
        const char *first = at;
        while (at < end_ && *at >= '0' && *at <= '9')
            ++at;
        return at > first;
    };
    if (at < end_ && *at == '-')
        ++at;
    // A leading 0 stands alone: in "012" only "0" is taken, and "12" is left for the caller.
    if (at < end_ && *at == '0')
        ++at;
    else if (!digits())
        return false;
    if (at < end_ && *at == '.') {
        ++at;
        if (!digits())
            return false;
    }
    if (at < end_ && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < end_ && (*at == '+' || *at == '-'))
            ++at;
        if (!digits())
            return false;
    }
    p_ = at;
    return true;
}

std::optional<bool> JsonReader::boolean()
{
    blanks();
    if (word("true"))
        return true;
    if (word("false"))
        return false;
    return std::nullopt;
}

bool JsonReader::null()
{
    blanks();
    return word("null");
}

bool JsonReader::skip()
{
    // On a malformed value the scanner gives null and p_ stays where it was.
    const char *after = json_scan::valueEnd(p_, end_);
    if (!after)
        return false;
    p_ = after;
    return true;
}
