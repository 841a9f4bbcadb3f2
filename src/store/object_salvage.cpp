#include "store/object_salvage.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// One member, "key": value, read as an object of its own: the JSON reader checks its key,
// escapes, UTF-8 and depth, which the scan below leaves to it.
QJsonObject memberAlone(QByteArrayView member)
{
    QByteArray alone;
    alone.reserve(member.size() + 2);
    alone.append('{').append(member).append('}');
    return QJsonDocument::fromJson(alone).object();
}

// The members kept, each `"key": value` whole by its structure, as one object: a later one takes
// the place of an earlier one under the same key. They are read in one go, where the JSON reader
// keeps the last of a key met twice, unless one of them does not read (an escape, a byte, a
// depth the reader refuses): each is then read on its own, and costs itself alone.
QJsonObject objectOf(const QList<QByteArrayView> &members)
{
    qsizetype size = 2;
    for (const QByteArrayView member : members)
        size += member.size() + 1;
    QByteArray all;
    all.reserve(size);
    all.append('{');
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            all.append(',');
        all.append(members[i]);
    }
    all.append('}');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(all, &error);
    if (error.error == QJsonParseError::NoError)
        return document.object();
    QJsonObject kept;
    for (const QByteArrayView member : members) {
        const QJsonObject object = memberAlone(member);
        for (auto it = object.begin(); it != object.end(); ++it)
            kept.insert(it.key(), it.value());
    }
    return kept;
}

struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// How a run of members stopped.
enum class Stop {
    End, // at a closing brace, `at` just past it
    Cut, // at the end of the text
    Failed, // at a member that does not read, `failedMember` where it begins
};

struct Run {
    QList<Span> members; // each "key": value followed by ',', '}' or the end of the text
    Stop stop = Stop::Failed;
    qsizetype at = 0;
    qsizetype failedMember = 0;
    // Stop::Failed only: the member that does not read ran to the end of the text with nothing
    // wrong in it yet (a value still open, a key or a string not closed), rather than meeting a
    // byte that no member holds there.
    bool ranOut = false;
};

// Members and values found by their structure alone, as json_scan finds them: containers,
// members, commas and where each string ends; what a string or a number holds is left to the
// JSON reader. `notingKeys`: every key met is noted, for the search after a damaged member.
class Scanner {
public:
    explicit Scanner(QByteArrayView text, bool notingKeys = false)
        : s_(text)
        , notingKeys_(notingKeys)
    {
    }

    // Reads another text from here on (strings not measured).
    void setText(QByteArrayView text) { s_ = text; }

    qsizetype size() const { return s_.size(); }

    qsizetype blanks(qsizetype p) const
    {
        while (p < s_.size() && isBlank(s_[p]))
            ++p;
        return p;
    }

    // Members from `p` (blanks first) up to the object's closing brace. `cut`: the text ends
    // where it was cut, so a last value that did not close itself may have lost its end.
    // `first`: `p` is just past the opening brace, where a closing one is an empty object.
    // `closes`: the object may close here; elsewhere a member followed by a closing brace
    // does not read (it is nested, or the brace is damage).
    Run members(qsizetype p, bool cut, bool first, bool closes = true)
    {
        Run run;
        membersInto(run, p, cut, first, closes);
        return run;
    }

    // The same into `run`, whose list keeps its room from one reading to the next.
    void membersInto(Run &run, qsizetype p, bool cut, bool first, bool closes)
    {
        run.members.clear();
        run.ranOut = false;
        for (;;) {
            p = blanks(p);
            run.failedMember = p;
            run.at = p;
            if (p == s_.size()) {
                run.stop = Stop::Cut;
                return;
            }
            if (first && s_[p] == '}') {
                run.stop = Stop::End;
                run.at = p + 1;
                return;
            }
            first = false;
            const qsizetype begin = p;
            if (s_[p] != '"' || (p = keyEnd(p)) < 0 || (p = valueEnd(p)) < 0) {
                run.stop = Stop::Failed;
                run.ranOut = s_[begin] == '"' && failedAt_ == s_.size();
                return;
            }
            const qsizetype end = p;
            p = blanks(p);
            if (p == s_.size()) {
                const char last = s_[end - 1];
                if (!cut || last == '"' || last == '}' || last == ']')
                    run.members.append({begin, end});
                run.stop = Stop::Cut;
                return;
            }
            if (s_[p] == ',') {
                run.members.append({begin, end});
                ++p;
                continue;
            }
            if (s_[p] == '}' && closes) {
                run.members.append({begin, end});
                run.stop = Stop::End;
                run.at = p + 1;
                return;
            }
            run.stop = Stop::Failed; // whole, but followed by neither a comma nor the end
            return;
        }
    }

    // From here on strings are measured in one step each, so that no string is walked again
    // by every start tried inside it.
    void measureStrings()
    {
        closingQuote_.assign(static_cast<size_t>(s_.size()) + 2, -1);
        for (qsizetype i = s_.size() - 1; i >= 0; --i) {
            qsizetype &to = closingQuote_[static_cast<size_t>(i)];
            if (s_[i] == '"')
                to = i;
            else if (s_[i] == '\\')
                to = i + 1 < s_.size() ? closingQuote_[static_cast<size_t>(i + 2)] : -1;
            else
                to = closingQuote_[static_cast<size_t>(i + 1)];
        }
    }

    // The openings of the keys met since the last call.
    std::vector<qsizetype> takeKeysMet() { return std::exchange(keysMet_, {}); }

private:
    // Returns -1 for a reading that fails at `at` (the end of the text when it ran out).
    qsizetype failAt(qsizetype at)
    {
        failedAt_ = at;
        return -1;
    }

    // Just past the string that opens at `p`, or -1: a string fails only by running out.
    qsizetype stringEnd(qsizetype p)
    {
        if (!closingQuote_.empty()) {
            const qsizetype closing = closingQuote_[static_cast<size_t>(p + 1)];
            return closing < 0 ? failAt(s_.size()) : closing + 1;
        }
        for (++p; p < s_.size(); ++p) {
            if (s_[p] == '"')
                return p + 1;
            if (s_[p] == '\\' && ++p == s_.size())
                break;
        }
        return failAt(s_.size());
    }

    // A key and its colon, `p` on the key's opening quote: just past the colon, or -1.
    qsizetype keyEnd(qsizetype p)
    {
        if (notingKeys_)
            keysMet_.push_back(p);
        p = stringEnd(p);
        if (p < 0)
            return -1;
        p = blanks(p);
        return p < s_.size() && s_[p] == ':' ? p + 1 : failAt(p);
    }

    qsizetype wordEnd(qsizetype p, std::string_view word)
    {
        if (s_.size() - p < qsizetype(word.size()) || std::string_view(s_.data() + p, word.size()) != word)
            return failAt(p);
        return p + qsizetype(word.size());
    }

    // A string, a number, true, false or null; `p` is not at the end.
    qsizetype scalarEnd(qsizetype p)
    {
        switch (s_[p]) {
        case '"':
            return stringEnd(p);
        case 't':
            return wordEnd(p, "true");
        case 'f':
            return wordEnd(p, "false");
        case 'n':
            return wordEnd(p, "null");
        default: {
            const qsizetype first = p;
            while (p < s_.size() && isNumberCharacter(s_[p]))
                ++p;
            return p > first ? p : failAt(p);
        }
        }
    }

    // Just past the one value that begins at `p` (after blanks), or -1.
    qsizetype valueEnd(qsizetype p)
    {
        std::vector<bool> &inObject = open_; // one flag per open container
        inObject.clear();
        // A member of an object: its key and colon, `p` after the blanks before it.
        const auto member
            = [&](qsizetype at) { return at < s_.size() && s_[at] == '"' ? keyEnd(at) : failAt(at); };
        for (;;) {
            p = blanks(p);
            if (p == s_.size())
                return failAt(p);
            if (s_[p] == '{' || s_[p] == '[') {
                const bool object = s_[p] == '{';
                p = blanks(p + 1);
                if (p < s_.size() && s_[p] == (object ? '}' : ']')) {
                    ++p; // empty: whole already
                } else {
                    inObject.push_back(object);
                    if (object && (p = member(p)) < 0)
                        return -1;
                    continue;
                }
            } else if ((p = scalarEnd(p)) < 0) {
                return -1;
            }
            // After a value: a comma and the next element, or the closers of finished containers.
            for (;;) {
                if (inObject.empty())
                    return p;
                p = blanks(p);
                if (p < s_.size() && s_[p] == ',') {
                    p = blanks(p + 1);
                    if (inObject.back() && (p = member(p)) < 0)
                        return -1;
                    break;
                }
                if (p == s_.size() || s_[p] != (inObject.back() ? '}' : ']'))
                    return failAt(p);
                ++p;
                inObject.pop_back();
            }
        }
    }

    QByteArrayView s_;
    bool notingKeys_ = false;
    std::vector<qsizetype> closingQuote_; // for each position, the quote a string running there ends at
    std::vector<qsizetype> keysMet_;
    std::vector<bool> open_; // valueEnd()'s containers, kept for the next value
    qsizetype failedAt_ = -1; // where the last reading that failed stopped
};

void keep(QByteArrayView text, const Span &member, QList<QByteArrayView> &kept)
{
    kept.append(text.sliced(member.begin, member.end - member.begin));
}

void keepAll(QByteArrayView text, const QList<Span> &members, QList<QByteArrayView> &kept)
{
    for (const Span &m : members)
        keep(text, m, kept);
}

// Whether the quote at `p` follows an odd run of backslashes: it stands inside a string, and
// a member read from it would begin with a key the file never had. Each run of backslashes is
// counted for the one quote after it, which keeps the search linear.
bool isEscaped(QByteArrayView text, qsizetype p)
{
    qsizetype backslashes = 0;
    while (p > backslashes && text[p - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// Where the reading gets back in step after a member that does not read: the first place,
// from `from` on, where members that read whole run to the object's closing brace at the end
// of the text. Each quote is a possible start, those inside strings included: a stray quote
// turns the text that follows inside out, so the next member's key may look like string text.
// An escaped quote is not one: no damage that leaves the backslash before it makes it a key's.
// A key that a failed read met is passed over: reading from it would meet the same bytes and
// fail the same way, or it lies in an object the text ends right after (cut short inside a
// value), where a nested key must not pass for a member.
void resync(QByteArrayView text, Scanner &scan, qsizetype from, QList<QByteArrayView> &kept)
{
    scan.measureStrings();
    std::vector<bool> hopeless(static_cast<size_t>(text.size()));
    const auto markMet = [&] {
        for (const qsizetype key : scan.takeKeysMet())
            hopeless[static_cast<size_t>(key)] = true;
    };
    markMet(); // the keys of the reading that failed
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    for (const char *at = std::find(begin + from, end, '"'); at != end; at = std::find(at + 1, end, '"')) {
        const qsizetype p = at - begin;
        if (hopeless[static_cast<size_t>(p)] || isEscaped(text, p))
            continue;
        const Run run = scan.members(p, true, false);
        if (run.stop == Stop::End && scan.blanks(run.at) == text.size()) {
            keepAll(text, run.members, kept);
            return;
        }
        markMet();
    }
}

// Whether the value of `member` is an object holding members: the one kind of value whose own
// members a stray closing brace inside it can bring to the top level.
bool holdsMembers(QByteArrayView member)
{
    const QJsonObject alone = memberAlone(member);
    return !alone.isEmpty() && !alone.begin()->toObject().isEmpty();
}

// The members of the first run that may be taken at the top level. A run that ends at a closing
// brace with more than blanks after it met a stray brace: where the brace took a comma's place,
// a key follows it and every member read is whole; otherwise the brace may be the one that
// closed an object value, ended early by the damage inside it, and the members read after that
// value were its own. Which object it was cannot be told, so nothing after the first one is
// kept from this run. That needs the object's own closing brace further on: with none after
// it, the brace is the object's own and what follows it lies outside the object (bytes a crash
// or a tool left after the end), where no member stands.
QList<Span> trustedMembers(QByteArrayView text, const Scanner &scan, const Run &run)
{
    if (run.stop != Stop::End)
        return run.members;
    const qsizetype next = scan.blanks(run.at);
    if (next == text.size() || text[next] == '"' || !text.sliced(next).contains('}'))
        return run.members;
    for (qsizetype i = 0; i < run.members.size(); ++i) {
        const Span &m = run.members[i];
        if (holdsMembers(text.sliced(m.begin, m.end - m.begin)))
            return run.members.first(i + 1);
    }
    return run.members;
}

// Reads the members in turn from the opening brace; see resync() for what follows a member that
// does not read, or a closing brace that does not end the text.
QList<QByteArrayView> readInTurn(QByteArrayView text)
{
    QList<QByteArrayView> kept;
    Scanner scan(text, true);
    const qsizetype open = scan.blanks(0);
    if (open == text.size())
        return kept;
    if (text[open] != '{') {
        resync(text, scan, open, kept);
        return kept;
    }
    const Run run = scan.members(open + 1, true, true);
    keepAll(text, trustedMembers(text, scan, run), kept);
    switch (run.stop) {
    case Stop::Cut:
        break;
    case Stop::End:
        // A closing brace that is not the last thing in the text may be a stray one.
        if (scan.blanks(run.at) < text.size())
            resync(text, scan, run.at, kept);
        break;
    case Stop::Failed:
        resync(text, scan, run.failedMember + 1, kept);
        break;
    }
    return kept;
}

// The spaces and tabs a line begins with, when something other than the end of the line
// follows them.
std::optional<QByteArrayView> indentOf(QByteArrayView text, qsizetype line)
{
    qsizetype p = line;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (p == text.size() || text[p] == '\n' || text[p] == '\r')
        return std::nullopt;
    return text.sliced(line, p - line);
}

// Whether `own` is `indent` twice or more.
bool isNested(QByteArrayView own, QByteArrayView indent)
{
    if (own.size() < 2 * indent.size() || own.size() % indent.size() != 0)
        return false;
    for (qsizetype at = 0; at < own.size(); at += indent.size()) {
        if (own.sliced(at, indent.size()) != indent)
            return false;
    }
    return true;
}

struct IndentedLine {
    QByteArrayView indent;
    qsizetype key = -1; // where the key the line begins with opens, if it begins with one
};

// The members' indentation where the two lines that tell it disagree: the first member's (the
// first indented line that begins with a key) and the last indented line's (the last member,
// or the line closing its value). One damaged byte changes at most one of the two, and leaves
// it either nested (its line joined to a nested one, or its key lost so that a nested key comes
// first) or changed (a blank lost or replaced), an indentation no other line has. So the one to
// follow is the one other lines share; where both are shared, the shorter of two that nest, the
// longer being a level of nesting. A nested level taken for the members' (where the members'
// own lines are all gone but the damaged one) is told by the opening line: the value holding
// that level opens there (see openingLine()).
std::optional<QByteArrayView> agreedIndent(const QList<IndentedLine> &lines, qsizetype first, qsizetype last)
{
    const QByteArrayView a = lines[first].indent;
    const QByteArrayView b = lines[last].indent;
    if (a == b)
        return a;
    const auto sharedBy = [&](QByteArrayView indent) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i != first && i != last && lines[i].indent == indent)
                return true;
        }
        return false;
    };
    const bool aShared = sharedBy(a);
    const bool bShared = sharedBy(b);
    if (aShared && bShared) {
        if (isNested(b, a))
            return a;
        if (isNested(a, b))
            return b;
        return std::nullopt;
    }
    if (aShared)
        return a;
    if (bShared)
        return b;
    return std::nullopt;
}

// The opening quotes of the lines that begin a member where the text is laid out one member a
// line: the lines that begin with the members' own indentation, whatever its width, and then a
// key (see agreedIndent() for how that indentation is told). A nested member is indented
// further (see readByLines() for one that lost a tab).
QList<qsizetype> memberLines(QByteArrayView text)
{
    QList<IndentedLine> lines;
    lines.reserve(text.count('\n') + 1);
    qsizetype first = -1; // the first line that begins with a key
    for (qsizetype line = 0; line < text.size();) {
        const std::optional<QByteArrayView> indent = indentOf(text, line);
        if (indent && !indent->isEmpty()) {
            const qsizetype key = line + indent->size();
            const bool isKey = text[key] == '"';
            if (isKey && first < 0)
                first = lines.size();
            lines.append({*indent, isKey ? key : -1});
        }
        const qsizetype next = text.indexOf('\n', line);
        if (next < 0)
            break;
        line = next + 1;
    }
    QList<qsizetype> starts;
    if (first < 0)
        return starts;
    const std::optional<QByteArrayView> members = agreedIndent(lines, first, lines.size() - 1);
    if (!members)
        return starts;
    starts.reserve(lines.size());
    for (const IndentedLine &line : lines) {
        if (line.key >= 0 && line.indent == *members)
            starts.append(line.key);
    }
    return starts;
}

// Whether the lines after the one holding `from` in `part` are nested ones (indented by
// `indent` twice or more) up to a line closing a value at `indent`: that indentation, a
// closing brace or bracket, at most a comma, and nothing else.
bool closesAValueAfter(QByteArrayView part, qsizetype from, QByteArrayView indent)
{
    for (qsizetype line = part.indexOf('\n', from); line >= 0; line = part.indexOf('\n', line)) {
        ++line;
        const std::optional<QByteArrayView> own = indentOf(part, line);
        if (!own)
            continue; // blank
        if (isNested(*own, indent))
            continue;
        if (*own != indent)
            return false;
        qsizetype p = line + indent.size();
        if (part[p] != '}' && part[p] != ']')
            return false;
        ++p;
        if (p < part.size() && part[p] == ',')
            ++p;
        while (p < part.size() && part[p] != '\n' && isBlank(part[p]))
            ++p;
        return p == part.size() || part[p] == '\n';
    }
    return false;
}

// Where the line holding `p` begins.
qsizetype lineStart(QByteArrayView text, qsizetype p)
{
    while (p > 0 && text[p - 1] != '\n')
        --p;
    return p;
}

// After the last member's line, the first line that begins with something other than a blank
// (the object's closing brace, in the writer's layout), or the end of the text.
qsizetype closingLine(QByteArrayView text, qsizetype lastMember)
{
    for (qsizetype line = text.indexOf('\n', lastMember); line >= 0; line = text.indexOf('\n', line + 1)) {
        if (line + 1 < text.size() && !isBlank(text[line + 1]))
            return line + 1;
    }
    return text.size();
}

// What precedes the first member's line, when it is the object's opening brace with at most
// whole members after it (a hand-made layout may put some on its line): a value left open
// there would hold the lines below, so they would not be members.
std::optional<Run> openingLine(QByteArrayView head)
{
    Scanner scan(head);
    const qsizetype open = scan.blanks(0);
    if (open == head.size() || head[open] != '{')
        return std::nullopt;
    Run run = scan.members(open + 1, false, true, false);
    if (run.stop != Stop::Cut)
        return std::nullopt;
    return run;
}

// Each member on its own from its line to the next member's line (the last one to the line
// that closes the object), followed by a comma or nothing; `head` holds the members on the
// opening brace's line.
QList<QByteArrayView> readByLines(QByteArrayView text, const QList<qsizetype> &starts, const Run &head)
{
    QList<QByteArrayView> kept;
    // The member a part begins with is at the top level whatever follows it, unless the part
    // before it left a value open at its end, and nested lines and then a line closing a value
    // at the members' indentation follow it: the part then begins inside that value, on a
    // nested line that lost a tab of its indentation. (Nested lines and such a closing line
    // alone may follow a member whose next key lost its quote to a tab.) The others are kept
    // only when the part reads whole to its end, since a value that ends early (its nesting
    // changed by the damage) leaves nested members behind it.
    const QByteArrayView indent = text.sliced(lineStart(text, starts.first()))
                                      .first(starts.first() - lineStart(text, starts.first()));
    const auto keepWhole = [&](QByteArrayView part, const Run &run, bool afterAnOpenValue) {
        if (run.stop == Stop::Cut)
            keepAll(part, run.members, kept);
        else if (!run.members.isEmpty()
            && !(afterAnOpenValue && closesAValueAfter(part, run.members.first().end, indent)))
            keep(part, run.members.first(), kept);
    };
    keepAll(text, head.members, kept);
    const qsizetype closing = closingLine(text, starts.last());
    // Cut short when the last member runs to the end of a text that does not end its line.
    const bool cut = closing == text.size() && !text.endsWith('\n');
    bool afterAnOpenValue = false;
    Scanner scan(text);
    Run run;
    kept.reserve(head.members.size() + starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const bool last = i + 1 == starts.size();
        const QByteArrayView member = text.first(last ? closing : lineStart(text, starts[i + 1]));
        scan.setText(member);
        scan.membersInto(run, starts[i], last && cut, false, false);
        keepWhole(member, run, afterAnOpenValue);
        afterAnOpenValue = run.stop == Stop::Failed && run.ranOut;
    }
    return kept;
}

} // namespace

QJsonObject wholeMembers(QByteArrayView text)
{
    const QList<qsizetype> starts = memberLines(text);
    if (starts.isEmpty())
        return objectOf(readInTurn(text));
    const std::optional<Run> head = openingLine(text.first(lineStart(text, starts.first())));
    return objectOf(head ? readByLines(text, starts, *head) : readInTurn(text));
}

} // namespace store
