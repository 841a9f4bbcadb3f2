#pragma once

// Files damaged one byte at a time, and what a salvage of each may cost: the member the damage
// lies in, or the two members around a separator it lies in, and never any other.
#include "store/json_scan.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace one_byte_damage {

struct Damage {
    qsizetype at = 0; // the byte of the original file it touches (its size: one added after it)
    enum Kind { Removed, Replaced, Added } kind = Replaced;
    char by = 0; // the byte put in its place, or added
    QByteArray bytes; // the damaged file
    bool afterTheEnd = false; // after the object's closing brace, where no member stands

    std::string what() const
    {
        const std::string byte = "0x" + QByteArray(1, by).toHex().toStdString();
        switch (kind) {
        case Removed:
            return "byte removed at " + std::to_string(at);
        case Added:
            return "byte " + byte + " added after the end";
        case Replaced:
            break;
        }
        return "byte replaced by " + byte + " at " + std::to_string(at);
    }
};

// What a damage may put in the file besides removing a byte: the characters that shape a JSON
// text, a space and a byte that is never UTF-8; for a file laid out one member a line, also the
// other blanks its layout is made of (a tab, a newline), and each of those bytes, and a NUL as a
// crash leaves it, added after the end.
enum class Reach { JsonCharacters, LayoutAndEnd };

// Every file one damaged byte makes of `bytes`, an object's JSON text: each byte removed, each
// byte replaced by each byte `reach` names, and those added after the end.
inline QList<Damage> everyDamage(const QByteArray &bytes, Reach reach = Reach::JsonCharacters)
{
    QByteArray replacements("\"{}[],: \xff");
    if (reach == Reach::LayoutAndEnd)
        replacements.append("\t\n");
    const qsizetype closing = bytes.lastIndexOf('}');
    QList<Damage> damages;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        damages.append({at, Damage::Removed, 0, QByteArray(bytes).remove(at, 1), at > closing});
        for (const char by : replacements) {
            if (bytes[at] == by)
                continue;
            QByteArray damaged = bytes;
            damaged[at] = by;
            damages.append({at, Damage::Replaced, by, damaged, at > closing});
        }
    }
    if (reach == Reach::LayoutAndEnd) {
        const QByteArray added = replacements + '\0';
        for (const char by : added)
            damages.append({bytes.size(), Damage::Added, by, bytes + by, true});
    }
    return damages;
}

// Where a member of an object lies in its file: its key from `begin` to `keyEnd` (quotes
// included), its value up to `end`.
struct Span {
    QByteArray key;
    qsizetype begin = 0;
    qsizetype keyEnd = 0;
    qsizetype end = 0;
};

// The members of the object that opens at `open`, found by their structure (keys without
// escapes).
inline QList<Span> membersOf(const QByteArray &bytes, qsizetype open)
{
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    const auto blanks = [&](const char *p) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
        return p;
    };
    QList<Span> spans;
    const char *p = blanks(begin + open + 1);
    while (p < end && *p == '"') {
        Span span;
        span.begin = p - begin;
        p = json_scan::valueEnd(p, end);
        if (!p)
            break;
        span.keyEnd = p - begin;
        span.key = bytes.mid(span.begin + 1, span.keyEnd - span.begin - 2);
        p = blanks(p);
        if (p == end || *p != ':' || !(p = json_scan::valueEnd(p + 1, end)))
            break;
        span.end = p - begin;
        spans.append(span);
        p = blanks(p);
        if (p == end || *p != ',')
            break;
        p = blanks(p + 1);
    }
    return spans;
}

// Whether a salvage may lose members the damage did not touch: where a lost brace can be
// told from no other, in a text without a layout, it may; it still keeps none changed.
enum class Losses { OnlyTouched, Any };

// The key of each member, as `key(span)` makes it.
template <typename KeyOf> auto keysOf(const QList<Span> &spans, KeyOf key)
{
    QList<decltype(key(spans.first()))> keys;
    for (const Span &span : spans)
        keys.append(key(span));
    return keys;
}

// What a salvage of the file damaged at `damage.at` may keep of the members `original` (spans
// `spans`, keyed `keys`): every member the damage did not touch as it was (of the two around a
// damaged separator, either may be lost; after the object's end it touches none), a changed
// value only in the member the damage lies in, and no other key than the original ones but that
// member's key as damaged. `original` and `kept` are maps by key (QMap, QJsonObject). What a
// failure says is made only when one occurs: the files are many, and every allocation of a
// passing case costs a full stack unwinding in the sanitizer run.
template <typename Map, typename Key>
void expectOnlyWhatTheDamageTouched(const Map &original, const QList<Span> &spans, const QList<Key> &keys,
    const Map &kept, const Damage &damage, Losses losses = Losses::OnlyTouched)
{
    qsizetype inside = -1; // the member the damage lies in
    qsizetype after = spans.size(); // else the first member after it
    for (qsizetype i = 0; i < spans.size(); ++i) {
        if (damage.at >= spans[i].begin && damage.at < spans[i].end)
            inside = i;
        if (spans[i].begin > damage.at && after == spans.size())
            after = i;
    }
    const auto mayBeLost = [&](qsizetype i) {
        if (damage.afterTheEnd)
            return false;
        return inside >= 0 ? i == inside : i == after || i == after - 1;
    };
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const Key &k = keys[i];
        if (losses == Losses::OnlyTouched && !mayBeLost(i)) {
            EXPECT_TRUE(kept.contains(k))
                << "an untouched member was lost: " << spans[i].key.toStdString() << ", " << damage.what();
        }
        if (kept.contains(k) && i != inside) {
            EXPECT_TRUE(kept.value(k) == original.value(k))
                << "an untouched member changed: " << spans[i].key.toStdString() << ", " << damage.what();
        }
    }
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (!original.contains(it.key())) {
            EXPECT_TRUE(inside >= 0 && damage.at < spans[inside].keyEnd)
                << "a member that was not at the top level was kept, " << damage.what();
        }
    }
}

} // namespace one_byte_damage
