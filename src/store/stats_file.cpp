// Writing "stats.json", the only lasting record of past days: whole, compact, with the
// members of every object in ascending order of their names, replaced in one step.
#include "store/stats.h"

#include "store/file_writer.h"
#include "store/lone_surrogates.h"
#include "store/reference_time.h"
#include "store/stats_bounds.h"

namespace {

// Every value is written only when the reader takes it back as it is (stats_bounds): the
// counting keeps to those bounds, so a value beyond them is a fault, and a file holding it
// would be unreadable as a whole at the next start. The write fails instead and the file
// on disk stays as it was.

void writeString(QByteArray &out, const QString &written)
{
    const QString text = lone_surrogates::replaced(written);
    out += '"';
    qsizetype plainFrom = -1; // start of a run of characters written as they are
    auto flush = [&](qsizetype to) {
        if (plainFrom >= 0)
            out += QStringView(text).sliced(plainFrom, to - plainFrom).toUtf8();
        plainFrom = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const char *escape = nullptr;
        switch (u) {
        case u'"':
            escape = "\\\"";
            break;
        case u'\\':
            escape = "\\\\";
            break;
        case u'\b':
            escape = "\\b";
            break;
        case u'\f':
            escape = "\\f";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        case u'\t':
            escape = "\\t";
            break;
        default:
            break;
        }
        if (escape || u < 0x20) {
            flush(i);
            if (escape) {
                out += escape;
            } else {
                out += "\\u00";
                out += "0123456789abcdef"[u >> 4];
                out += "0123456789abcdef"[u & 0xf];
            }
        } else if (plainFrom < 0) {
            plainFrom = i;
        }
    }
    flush(text.size());
    out += '"';
}

void writeKey(QByteArray &out, const QString &key)
{
    writeString(out, key);
    out += ':';
}

void writeNumber(QByteArray &out, double value)
{
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

bool writeSeconds(QByteArray &out, double seconds)
{
    if (!stats_bounds::secondsFit(seconds))
        return false;
    writeNumber(out, seconds);
    return true;
}

bool writeCount(QByteArray &out, qint64 n)
{
    if (!stats_bounds::countFits(n))
        return false;
    out += QByteArray::number(n);
    return true;
}

bool writeTally(QByteArray &out, const Tally &t)
{
    out += "{\"n\":";
    if (!writeCount(out, t.count))
        return false;
    out += ",\"s\":";
    if (!writeSeconds(out, t.speak))
        return false;
    out += ",\"ts\":";
    if (!writeSeconds(out, t.timedSecs))
        return false;
    out += ",\"tw\":";
    if (!writeCount(out, t.timedWords))
        return false;
    out += ",\"w\":";
    if (!writeCount(out, t.words))
        return false;
    out += '}';
    return true;
}

// Object members in ascending order of their names, compared by code point.
template <typename Map> QList<typename Map::const_iterator> sortedByName(const Map &map)
{
    QList<typename Map::const_iterator> entries;
    entries.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it);
    std::sort(entries.begin(), entries.end(),
        [](const auto &a, const auto &b) { return a.key().toUcs4() < b.key().toUcs4(); });
    return entries;
}

bool needsCodePointSort(const QStringList &keys)
{
    for (const QString &key : keys) {
        for (const QChar c : key) {
            if (c.isSurrogate())
                return true;
        }
    }
    return false;
}

// QMap<QString, …> walks its keys by UTF-16 unit, which equals code-point order unless a
// key holds a character outside the basic plane.
template <typename Map, typename Write> bool writeObject(QByteArray &out, const Map &map, Write write)
{
    out += '{';
    bool first = true;
    auto emit = [&](const QString &key, const auto &value) {
        if (!first)
            out += ',';
        first = false;
        writeKey(out, key);
        return write(value);
    };
    if (needsCodePointSort(map.keys())) {
        for (const auto &it : sortedByName(map)) {
            if (!emit(it.key(), it.value()))
                return false;
        }
    } else {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!emit(it.key(), it.value()))
                return false;
        }
    }
    out += '}';
    return true;
}

bool writeDay(QByteArray &out, const DayStats &day)
{
    out += "{\"apps\":";
    const bool appsOk = writeObject(out, day.apps, [&](const AppTally &app) {
        out += "{\"name\":";
        writeString(out, app.name);
        out += app.note ? ",\"note\":true" : ",\"note\":false";
        out += ",\"path\":";
        writeString(out, app.path);
        out += ",\"tally\":";
        if (!writeTally(out, app.tally))
            return false;
        out += '}';
        return true;
    });
    if (!appsOk)
        return false;
    out += ",\"hours\":";
    // Hour keys sort as text: "0" < "1" < "10" < … < "2" < "20" …
    if (!writeObject(out, day.hours, [&](const Tally &t) { return writeTally(out, t); }))
        return false;
    out += ",\"total\":";
    if (!writeTally(out, day.total))
        return false;
    if (day.translated) {
        out += ",\"translated\":";
        if (!writeCount(out, *day.translated))
            return false;
    }
    out += '}';
    return true;
}

} // namespace

QByteArray Stats::toFileBytes(bool *ok) const
{
    QByteArray out;
    out.reserve(days.size() * 600 + 64);
    bool good = true;
    out += "{\"days\":{";
    bool first = true;
    // Days walk in date order, which is the order of their keys.
    for (auto it = days.cbegin(); good && it != days.cend(); ++it) {
        if (!first)
            out += ',';
        first = false;
        good = stats_bounds::dayFits(it.key());
        writeKey(out, keyFormat().text(it.key()));
        good = good && writeDay(out, it.value());
    }
    out += '}';
    if (good && last) {
        const double seconds = reference_time::toSeconds(*last);
        good = last->isValid() && reference_time::fromSeconds(seconds).isValid();
        out += ",\"last\":";
        writeNumber(out, seconds);
    }
    out += ",\"version\":1}";
    if (ok)
        *ok = good;
    return good ? out : QByteArray();
}

bool Stats::save(const QString &path) const
{
    bool ok = false;
    const QByteArray bytes = toFileBytes(&ok);
    if (!ok)
        return false;
    return store::replaceFile(path, bytes);
}
