// Reading "stats.json". The file can hold years of days, and it is read at every start, so
// it is decoded straight into the statistics in one pass, without building a JSON document
// first. The reading is strict: the file must be valid JSON, every required key must be
// there with its type, and any fault rejects the whole file (it is then set aside). What a
// rejected file still holds is then salvaged day by day: the file is the only lasting
// record of past days, and one bad byte must not cost more than the day that holds it.
// A count or a duration outside what the file holds is no fault of the file (an earlier
// version wrote differences below zero): it is read as the nearest one that fits.
#include "store/stats.h"

#include "store/file_bytes.h"
#include "store/lone_surrogates.h"
#include "store/reference_time.h"
#include "store/stats_bounds.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// How deep unknown values may nest before the file is taken as damaged (keeps the
// recursion of skipValue() bounded).
constexpr int maxDepth = 128;

// A member key in the day-key format ("yyyy-MM-dd").
bool isDayKey(QByteArrayView key)
{
    if (key.size() != 10)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? key[i] != '-' : (key[i] < '0' || key[i] > '9'))
            return false;
    }
    return true;
}

class Reader {
public:
    // `salvaging`: the bytes are those of a damaged file, read day by day. A day key met as a
    // member inside a day then means that the day (or a value in it) lost its closing brace
    // and the following days are being read as parts of it: the day does not read.
    explicit Reader(const QByteArray &bytes, qsizetype from = 0, bool salvaging = false)
        : m_begin(bytes.constData())
        , m_p(bytes.constData() + from)
        , m_end(bytes.constData() + bytes.size())
        , m_salvaging(salvaging)
    {
    }

    // How many numbers were read as the nearest that fits.
    int bounded() const { return m_bounded; }
    void noteBounded() { ++m_bounded; }

    bool atEnd()
    {
        skipSpace();
        return m_p == m_end;
    }

    // Where the reading stands, from the start of the bytes.
    qsizetype offset() const { return m_p - m_begin; }

    // Whether a string read so far held a byte that is not UTF-8.
    bool replacedBytes() const { return replaced_; }

    // A member's name and its colon.
    bool name(QByteArray &buffer, QByteArrayView &out) { return stringView(buffer, out) && consume(':'); }

    // Whether the value just read is followed by the next member or the end of its object:
    // a number cut short by the end of a damaged file reads as a number too.
    bool memberEnds()
    {
        skipSpace();
        return m_p < m_end && (*m_p == ',' || *m_p == '}');
    }

    // Walks the members of an object; `member(key)` must read exactly one value.
    template <typename Member> bool object(Member member)
    {
        if (!consume('{'))
            return false;
        if (consume('}'))
            return true;
        QByteArray buffer; // only for a key written with escapes
        do {
            QByteArrayView key;
            if (!stringView(buffer, key) || !consume(':') || (m_salvaging && isDayKey(key)) || !member(key))
                return false;
        } while (consume(','));
        return consume('}');
    }

    // A string as a view: of the file itself when it holds no escape (keys and names
    // usually), else of `buffer`, which holds it decoded.
    bool stringView(QByteArray &buffer, QByteArrayView &out)
    {
        skipSpace();
        if (m_p == m_end || *m_p != '"')
            return false;
        const char *start = m_p + 1;
        for (const char *p = start; p < m_end; ++p) {
            const char c = *p;
            if (c == '"') {
                out = QByteArrayView(start, p - start);
                m_p = p + 1;
                return noteUtf8(out);
            }
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20)
                break;
        }
        if (!string(buffer))
            return false;
        out = QByteArrayView(buffer);
        return true;
    }

    bool string(QByteArray &out)
    {
        if (!consume('"'))
            return false;
        out.resize(0); // keeps the capacity for the next key
        const char *start = m_p;
        while (m_p < m_end) {
            const char c = *m_p;
            if (c == '"') {
                out.append(start, m_p - start);
                ++m_p;
                return noteUtf8(out);
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                out.append(start, m_p - start);
                ++m_p;
                if (!escape(out))
                    return false;
                start = m_p;
                continue;
            }
            ++m_p;
        }
        return false;
    }

    // Names, paths and keys repeat from day to day: each distinct one is decoded once and
    // then shared.
    bool text(QString &out)
    {
        QByteArrayView bytes;
        if (!stringView(scratch_, bytes))
            return false;
        out = shared(bytes);
        return true;
    }

    QString shared(QByteArrayView bytes)
    {
        const QByteArray lookup = QByteArray::fromRawData(bytes.data(), bytes.size());
        const auto known = texts_.constFind(lookup);
        if (known != texts_.cend())
            return *known;
        QString text = QString::fromUtf8(bytes);
        texts_.insert(bytes.toByteArray(), text);
        return text;
    }

    // Hour keys "0" … "23" without decoding.
    QString hourName(QByteArrayView key)
    {
        static const std::array<QString, 24> names = [] {
            std::array<QString, 24> made;
            for (size_t h = 0; h < made.size(); ++h)
                made[h] = QString::number(h);
            return made;
        }();
        int hour = -1;
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
            hour = key[0] - '0';
        else if (key.size() == 2 && (key[0] == '1' || key[0] == '2') && key[1] >= '0' && key[1] <= '9')
            hour = (key[0] - '0') * 10 + (key[1] - '0');
        if (hour >= 0 && hour < 24)
            return names[size_t(hour)];
        return shared(key);
    }

    bool number(double &out)
    {
        skipSpace();
        const char *start = m_p;
        if (!numberGrammar())
            return false;
        const auto [end, error] = std::from_chars(start, m_p, out);
        return error == std::errc() && end == m_p && std::isfinite(out);
    }

    // A number without fraction that fits 64 bits ("2", "2.0" and "2e0" alike).
    bool integer(qint64 &out)
    {
        skipSpace();
        const char *start = m_p;
        if (!numberGrammar())
            return false;
        const auto [end, error] = std::from_chars(start, m_p, out);
        if (error == std::errc() && end == m_p)
            return true;
        double value = 0;
        const auto [dEnd, dError] = std::from_chars(start, m_p, value);
        if (dError != std::errc() || dEnd != m_p || value != std::trunc(value) || value < -9.2e18
            || value > 9.2e18)
            return false;
        out = static_cast<qint64>(value);
        return true;
    }

    bool boolean(bool &out)
    {
        skipSpace();
        if (literal("true")) {
            out = true;
            return true;
        }
        if (literal("false")) {
            out = false;
            return true;
        }
        return false;
    }

    // An optional member given as null counts as absent.
    bool null()
    {
        skipSpace();
        return literal("null");
    }

    // Any valid JSON value, ignored (keys the file may carry that are not read).
    bool skipValue(int depth = 0)
    {
        if (depth > maxDepth)
            return false;
        skipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object([&](QByteArrayView) { return skipValue(depth + 1); });
        case '[': {
            ++m_p;
            if (consume(']'))
                return true;
            do {
                if (!skipValue(depth + 1))
                    return false;
            } while (consume(','));
            return consume(']');
        }
        case '"': {
            QByteArray ignored;
            return string(ignored);
        }
        case 't':
        case 'f': {
            bool ignored = false;
            return boolean(ignored);
        }
        case 'n':
            return null();
        default: {
            double ignored = 0;
            return number(ignored);
        }
        }
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool consume(char c)
    {
        skipSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool literal(std::string_view word)
    {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    bool digits()
    {
        const char *start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p > start;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool numberGrammar()
    {
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        if (m_p < m_end && *m_p == '0') {
            ++m_p;
        } else if (!digits()) {
            return false;
        }
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!digits())
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                return false;
        }
        return true;
    }

    bool hex4(char32_t &out)
    {
        if (m_end - m_p < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= char32_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool escape(QByteArray &out)
    {
        if (m_p == m_end)
            return false;
        const char c = *m_p++;
        switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        char32_t unit = 0;
        if (!hex4(unit))
            return false;
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
            const char *mark = m_p;
            m_p += 2;
            char32_t low = 0;
            if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF)
                code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            else
                m_p = mark;
        }
        if (code >= 0xD800 && code <= 0xDFFF)
            code = lone_surrogates::replacement; // a lone surrogate cannot be held as text
        out += QString::fromUcs4(&code, 1).toUtf8();
        return true;
    }

    // A byte that is not UTF-8 in a text costs that character alone (decoding puts U+FFFD in
    // its place); the file is then not what was written, which the strict reading refuses.
    bool noteUtf8(QByteArrayView bytes)
    {
        if (!bytes.isValidUtf8())
            replaced_ = true;
        return true;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    bool m_salvaging;
    int m_bounded = 0;
    QByteArray scratch_;
    QHash<QByteArray, QString> texts_;
    bool replaced_ = false;
};

// Whether a member's name is `name` (compared without a call: names are a few bytes).
template <std::size_t N> bool is(QByteArrayView key, const char (&name)[N])
{
    return key.size() == qsizetype(N - 1) && std::memcmp(key.data(), name, N - 1) == 0;
}

// Notes that a required member was met.
bool mark(unsigned &seen, unsigned bit)
{
    seen |= bit;
    return true;
}

// A count or a duration beyond the file's bounds is read as the nearest one within them, as
// the counting now keeps it: an earlier version wrote what its differences gave, below zero
// too, and the day that holds it is still the only record of that day.
bool count(Reader &r, qint64 &out)
{
    double value = 0;
    if (!r.number(value) || value != std::trunc(value))
        return false;
    if (value >= 0 && value <= double(stats_bounds::mostCounted)) {
        out = static_cast<qint64>(value);
        return true;
    }
    out = value < 0 ? 0 : stats_bounds::mostCounted;
    r.noteBounded();
    return true;
}

bool seconds(Reader &r, double &out)
{
    if (!r.number(out))
        return false;
    if (!stats_bounds::secondsFit(out)) {
        out = stats_bounds::boundedSeconds(out);
        r.noteBounded();
    }
    return true;
}

// Each reader below checks that every required member was met; unknown ones are skipped.
bool readTally(Reader &r, Tally &t)
{
    unsigned seen = 0;
    const bool ok = r.object([&](QByteArrayView key) {
        if (is(key, "w"))
            return mark(seen, 1) && count(r, t.words);
        if (is(key, "n"))
            return mark(seen, 2) && count(r, t.count);
        if (is(key, "s"))
            return mark(seen, 4) && seconds(r, t.speak);
        if (is(key, "tw"))
            return mark(seen, 8) && count(r, t.timedWords);
        if (is(key, "ts"))
            return mark(seen, 16) && seconds(r, t.timedSecs);
        return r.skipValue();
    });
    return ok && seen == 31;
}

bool readApp(Reader &r, AppTally &app)
{
    unsigned seen = 0;
    const bool ok = r.object([&](QByteArrayView key) {
        if (is(key, "name"))
            return mark(seen, 1) && r.text(app.name);
        if (is(key, "path"))
            return mark(seen, 2) && r.text(app.path);
        if (is(key, "note"))
            return mark(seen, 4) && r.boolean(app.note);
        if (is(key, "tally"))
            return mark(seen, 8) && readTally(r, app.tally);
        return r.skipValue();
    });
    return ok && seen == 15;
}

bool readDay(Reader &r, DayStats &day)
{
    unsigned seen = 0;
    const bool ok = r.object([&](QByteArrayView key) {
        if (is(key, "total"))
            return mark(seen, 1) && readTally(r, day.total);
        // Members come in ascending order of their names, the maps' order: each goes in at
        // the end without a search (every member of a tally or an application is required,
        // so one met twice keeps its last value whole, as a fresh read would).
        if (is(key, "hours")) {
            seen |= 2;
            day.hours.clear();
            return r.object([&](QByteArrayView hour) {
                Tally t;
                if (!readTally(r, t))
                    return false;
                day.hours.insert(day.hours.cend(), r.hourName(hour), t);
                return true;
            });
        }
        if (is(key, "apps")) {
            seen |= 4;
            day.apps.clear();
            return r.object([&](QByteArrayView appKey) {
                const QString name = r.shared(appKey);
                AppTally app;
                if (!readApp(r, app))
                    return false;
                day.apps.insert(day.apps.cend(), name, app);
                return true;
            });
        }
        if (is(key, "translated")) {
            if (r.null()) {
                day.translated.reset();
                return true;
            }
            qint64 n = 0;
            if (!count(r, n))
                return false;
            day.translated = n;
            return true;
        }
        return r.skipValue();
    });
    return ok && seen == 7;
}

// Stores a day under the start of its key's date. A day whose key is not a date of the key
// format, or that counts nothing, cannot be placed and is dropped.
void place(Stats &stats, QByteArrayView dayKey, const DayStats &day)
{
    const auto date = Stats::keyFormat().parseDay(QString::fromUtf8(dayKey));
    if (date && day.total.count >= 1)
        stats.days.insert(stats.days.cend(), *date, day);
}

// The overall totals are not stored: they are the sum of the days kept.
void sumDays(Stats &stats)
{
    for (const DayStats &day : std::as_const(stats.days))
        stats.all += day.total;
}

// A day member as this program writes it begins with its key in the key format, without
// escapes: a quote, "yyyy-MM-dd", a quote.
bool dayKeyAt(const QByteArray &bytes, qsizetype at)
{
    constexpr qsizetype keyLength = 10;
    if (bytes.size() - at < keyLength + 2 || bytes[at] != '"' || bytes[at + keyLength + 1] != '"')
        return false;
    for (qsizetype i = 1; i <= keyLength; ++i) {
        const char c = bytes[at + i];
        const bool dash = i == 5 || i == 8;
        if (dash ? c != '-' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

// In a file that does not read whole, the value of the last member `quotedName` (its name
// with its quotes) that reads whole and is followed by the next member or the end of its
// object.
template <typename Value, typename Read>
std::optional<Value> lastMemberValue(const QByteArray &bytes, const char *quotedName, Read read)
{
    std::optional<Value> found;
    QByteArray buffer;
    for (qsizetype at = bytes.indexOf(quotedName); at >= 0; at = bytes.indexOf(quotedName, at + 1)) {
        Reader r(bytes, at);
        QByteArrayView name;
        Value value{};
        if (r.name(buffer, name) && read(r, value) && r.memberEnds())
            found = value;
    }
    return found;
}

} // namespace

std::optional<Stats> Stats::fromFileBytes(const QByteArray &bytes, QStringList *broughtIntoRange)
{
    Reader r(bytes);
    Stats stats;
    qint64 version = 0;
    double lastSeconds = 0;
    bool lastGiven = false; // null counts as absent
    unsigned seen = 0;
    const bool ok = r.object([&](QByteArrayView key) {
        if (is(key, "version"))
            return mark(seen, 1) && r.integer(version);
        if (is(key, "days")) {
            seen |= 2;
            stats = Stats{};
            // Days that cannot be placed are dropped, but must still decode.
            return r.object([&](QByteArrayView dayKey) {
                DayStats day;
                const int bounded = r.bounded();
                if (!readDay(r, day))
                    return false;
                if (broughtIntoRange && r.bounded() > bounded)
                    broughtIntoRange->append(QString::fromUtf8(dayKey));
                place(stats, dayKey, day);
                return true;
            });
        }
        if (is(key, "last")) {
            lastGiven = !r.null();
            return !lastGiven || r.number(lastSeconds);
        }
        return r.skipValue();
    });
    if (!ok || seen != 3 || !r.atEnd() || version < 1 || r.replacedBytes()) {
        if (broughtIntoRange)
            broughtIntoRange->clear();
        return std::nullopt;
    }
    sumDays(stats);
    if (lastGiven) {
        stats.last = reference_time::fromSeconds(lastSeconds);
        if (!stats.last->isValid())
            return std::nullopt;
    }
    return stats;
}

Stats Stats::salvageFileBytes(const QByteArray &bytes, QStringList *broughtIntoRange)
{
    Stats stats;
    // A version below 1 says the file is not of this format: its days may not mean ours.
    const auto version = lastMemberValue<qint64>(
        bytes, "\"version\"", [](Reader &r, qint64 &out) { return r.integer(out); });
    if (version && *version < 1)
        return stats;

    // Each day read whole, wherever the damage left it: after a day that does not read, the
    // next day key is looked for from the byte after the failed one's key. A key that only
    // looks like one (inside a damaged day) is followed by no whole day and is passed over;
    // a day that lost its closing brace meets the next day's key inside it and does not read,
    // so the next day is read from its own key.
    QByteArray buffer;
    for (qsizetype at = bytes.indexOf('"'); at >= 0; at = bytes.indexOf('"', at)) {
        if (!dayKeyAt(bytes, at)) {
            ++at;
            continue;
        }
        Reader r(bytes, at, true);
        QByteArrayView dayKey;
        DayStats day;
        if (r.name(buffer, dayKey) && readDay(r, day)) {
            if (broughtIntoRange && r.bounded() > 0)
                broughtIntoRange->append(QString::fromUtf8(dayKey));
            place(stats, dayKey, day);
            at = r.offset();
        } else {
            ++at;
        }
    }
    sumDays(stats);

    const auto lastSeconds = lastMemberValue<double>(bytes, "\"last\"",
        [](Reader &r, double &out) { return r.number(out) && reference_time::fromSeconds(out).isValid(); });
    if (lastSeconds)
        stats.last = reference_time::fromSeconds(*lastSeconds);
    return stats;
}

std::optional<Stats> Stats::load(const QString &path)
{
    const std::optional<QByteArray> bytes = store::fileBytes(path);
    return bytes ? fromFileBytes(*bytes) : std::nullopt;
}
