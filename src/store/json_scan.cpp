#include "store/json_scan.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace json_scan {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char *blanks(const char *p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// `p` on the opening quote. Only where the string ends is looked at: a backslash takes the
// byte after it along. What the string holds (control characters, escapes) is for the decoder
// to judge, some accepting more than the JSON grammar.
const char *stringEnd(const char *p, const char *end)
{
    for (++p; p < end; ++p) {
        if (*p == '"')
            return p + 1;
        if (*p == '\\' && ++p == end)
            return nullptr;
    }
    return nullptr;
}

bool isNumberCharacter(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A run of the characters numbers are written with; which of them are numbers is the
// decoder's to judge ("1." and ".5" are for some). Nothing else is: not NaN nor Infinity.
const char *numberEnd(const char *p, const char *end)
{
    const char *first = p;
    while (p < end && isNumberCharacter(*p))
        ++p;
    return p > first ? p : nullptr;
}

const char *wordEnd(const char *p, const char *end, std::string_view word)
{
    if (static_cast<size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word)
        return nullptr;
    return p + word.size();
}

// A value that holds no other: a string, a number, true, false or null. `p` is not at the end.
const char *scalarEnd(const char *p, const char *end)
{
    switch (*p) {
    case '"':
        return stringEnd(p, end);
    case 't':
        return wordEnd(p, end, "true");
    case 'f':
        return wordEnd(p, end, "false");
    case 'n':
        return wordEnd(p, end, "null");
    default:
        return numberEnd(p, end);
    }
}

// A member's key and its colon: just before the member's value, or nullptr.
const char *keyEnd(const char *p, const char *end)
{
    p = blanks(p, end);
    if (p == end || *p != '"' || !(p = stringEnd(p, end)))
        return nullptr;
    p = blanks(p, end);
    return p < end && *p == ':' ? p + 1 : nullptr;
}

// Reads one value. When it is not whole and `openObjects` is given, that receives where the
// objects still open at the point of failure began, outermost first.
const char *scan(const char *p, const char *end, std::vector<const char *> *openObjects)
{
    // One flag per open container (an object or an array): one bit of memory per level.
    std::vector<bool> inObject;
    std::vector<const char *> objectStarts;
    const auto failed = [&]() -> const char * {
        if (openObjects)
            *openObjects = std::move(objectStarts);
        return nullptr;
    };
    for (;;) {
        p = blanks(p, end);
        if (p == end)
            return failed();
        if (*p == '{' || *p == '[') {
            const bool object = *p == '{';
            const char *opening = p;
            p = blanks(p + 1, end);
            if (p < end && *p == (object ? '}' : ']')) {
                ++p; // empty: whole already
            } else {
                inObject.push_back(object);
                if (object) {
                    if (openObjects)
                        objectStarts.push_back(opening);
                    if (!(p = keyEnd(p, end)))
                        return failed();
                }
                continue;
            }
        } else if (!(p = scalarEnd(p, end))) {
            return failed();
        }
        // After a value: a comma and the next member, or the closers of finished containers.
        for (;;) {
            if (inObject.empty())
                return p;
            p = blanks(p, end);
            if (p < end && *p == ',') {
                p = inObject.back() ? keyEnd(p + 1, end) : p + 1;
                if (!p)
                    return failed();
                break;
            }
            if (p == end || *p != (inObject.back() ? '}' : ']'))
                return failed();
            ++p;
            if (inObject.back() && openObjects)
                objectStarts.pop_back();
            inObject.pop_back();
        }
    }
}

} // namespace

const char *valueEnd(const char *begin, const char *end)
{
    return scan(begin, end, nullptr);
}

// Where to look for the next record once one does not read: every '{' after the bad one's
// opening is a possible start, braces inside the bad record's strings included, because a
// record cut short in a string makes the following record's opening look like string text
// to whoever reads on from the cut. Each possible start is read strictly; a whole object is
// handed over and read past, so the objects nested in it are never taken for records.
//
// The cost stays linear on hostile nesting: when a read fails, every object still open at the
// failure began at a '{' from which a read would meet the same tokens and fail at the same
// byte, so those openings are never read again. What remains to try are the objects that
// closed inside the failed read (whole, read past in one go) and the '{' inside its strings,
// which fail at once unless the text truly resumes there.
void forEachWholeObject(QByteArrayView text, const std::function<void(QByteArrayView object)> &take)
{
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    std::vector<bool> hopeless(static_cast<size_t>(text.size()));
    std::vector<const char *> open;
    for (const char *at = std::find(begin, end, '{'); at != end; at = std::find(at, end, '{')) {
        if (hopeless[static_cast<size_t>(at - begin)]) {
            ++at;
            continue;
        }
        if (const char *objectEnd = scan(at, end, &open)) {
            take(QByteArrayView(at, objectEnd));
            at = objectEnd;
        } else {
            for (const char *opening : open)
                hopeless[static_cast<size_t>(opening - begin)] = true;
            ++at;
        }
    }
}

} // namespace json_scan
