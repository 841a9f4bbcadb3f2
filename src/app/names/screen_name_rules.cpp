// Which words of a screen look like names: capitalised words away from the start of a
// sentence, short acronyms, words with inner capitals or with digits.
#include "app/names/screen_names.h"

#include "audio/text_rules_unicode.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QSet<QString> &stopWords()
{
    static const QSet<QString> words{
        // French pronouns and determiners
        QStringLiteral("je"),
        QStringLiteral("tu"),
        QStringLiteral("il"),
        QStringLiteral("elle"),
        QStringLiteral("on"),
        QStringLiteral("nous"),
        QStringLiteral("vous"),
        QStringLiteral("ils"),
        QStringLiteral("elles"),
        QStringLiteral("le"),
        QStringLiteral("la"),
        QStringLiteral("les"),
        QStringLiteral("un"),
        QStringLiteral("une"),
        QStringLiteral("des"),
        QStringLiteral("ce"),
        QStringLiteral("cette"),
        // English words
        QStringLiteral("the"),
        QStringLiteral("this"),
        QStringLiteral("that"),
        QStringLiteral("you"),
        QStringLiteral("and"),
        QStringLiteral("for"),
        QStringLiteral("not"),
        QStringLiteral("new"),
        QStringLiteral("all"),
        // Common short words of screens
        QStringLiteral("ok"),
        QStringLiteral("pdf"),
        QStringLiteral("url"),
        QStringLiteral("http"),
        QStringLiteral("https"),
        QStringLiteral("www"),
        // French days and months
        QStringLiteral("lundi"),
        QStringLiteral("mardi"),
        QStringLiteral("mercredi"),
        QStringLiteral("jeudi"),
        QStringLiteral("vendredi"),
        QStringLiteral("samedi"),
        QStringLiteral("dimanche"),
        QStringLiteral("janvier"),
        QStringLiteral("février"),
        QStringLiteral("mars"),
        QStringLiteral("avril"),
        QStringLiteral("mai"),
        QStringLiteral("juin"),
        QStringLiteral("juillet"),
        QStringLiteral("août"),
        QStringLiteral("septembre"),
        QStringLiteral("octobre"),
        QStringLiteral("novembre"),
        QStringLiteral("décembre"),
        // English days
        QStringLiteral("monday"),
        QStringLiteral("tuesday"),
        QStringLiteral("wednesday"),
        QStringLiteral("thursday"),
        QStringLiteral("friday"),
        QStringLiteral("saturday"),
        QStringLiteral("sunday"),
        // Relative days
        QStringLiteral("today"),
        QStringLiteral("yesterday"),
        QStringLiteral("aujourd'hui"),
        QStringLiteral("hier"),
    };
    return words;
}

bool trimmed(char32_t c)
{
    switch (c) {
    case U'.':
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U'(':
    case U')':
    case U'[':
    case U']':
    case U'{':
    case U'}':
    case U'\u00AB':
    case U'\u00BB':
    case U'"':
    case U'\'':
    case U'\u2019':
    case U'\u201C':
    case U'\u201D':
    case U'@':
    case U'#':
    case U'*':
    case U'_':
        return true;
    default:
        return false;
    }
}

bool lineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool endsSentence(const QString &word)
{
    const QChar last = word.back();
    return last == u'.' || last == u'!' || last == u'?' || last == u':';
}

QString trimWord(const QString &word)
{
    QList<uint> points = word.toUcs4();
    qsizetype start = 0;
    qsizetype end = points.size();
    while (start < end && trimmed(points.at(start)))
        ++start;
    while (end > start && trimmed(points.at(end - 1)))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + start), end - start);
}

// Whether the trimmed word `t` (in `line`, with the sentence-start flag) is taken as a name.
bool looksLikeName(const QString &t, const QString &word, qsizetype wordsInLine, bool sentenceStart)
{
    const qsizetype length = text_rules::characterCount(t);
    if (length < 3 || length > 30)
        return false;
    const QList<uint> points = t.toUcs4();
    const uint first = points.constFirst();
    if (!QChar::isLetter(first) && !QChar::isDigit(first))
        return false;
    int letters = 0;
    int upper = 0;
    bool digit = false;
    bool upperAfterFirst = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const uint c = points.at(i);
        if (QChar::isDigit(c))
            digit = true;
        if (!QChar::isLetter(c))
            continue;
        ++letters;
        if (QChar::isUpper(c)) {
            ++upper;
            if (i > 0)
                upperAfterFirst = true;
        }
    }
    if (letters == 0)
        return false;
    const bool innerCapital = upper >= 2 && upper < letters && upperAfterFirst;
    const bool digitAndLetter = digit;
    const bool acronym = upper == letters && letters < 6;
    const bool sign = innerCapital || digitAndLetter || acronym;
    if (QChar::isUpper(first) && upper == 1)
        return !(wordsInLine >= 4 && sentenceStart && !sign && !word.endsWith(u':'));
    return sign;
}

} // namespace

QStringList ScreenNames::names(const QString &text, const QStringList &known)
{
    QSet<QString> knownLower;
    for (const QString &name : known)
        knownLower.insert(name.toLower());
    QHash<QString, int> counts;
    QStringList order;

    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !lineBreak(text.at(i)))
            continue;
        const QStringList words = text.mid(lineStart, i - lineStart).split(u' ', Qt::SkipEmptyParts);
        lineStart = i + 1;
        bool sentenceStart = true;
        for (const QString &word : words) {
            const QString t = trimWord(word);
            if (!t.isEmpty() && looksLikeName(t, word, words.size(), sentenceStart)) {
                const QString lower = t.toLower();
                if (!stopWords().contains(lower) && !knownLower.contains(lower)) {
                    if (!counts.contains(t))
                        order.append(t);
                    ++counts[t];
                }
            }
            sentenceStart = endsSentence(word);
        }
    }
    std::stable_sort(order.begin(), order.end(),
        [&](const QString &a, const QString &b) { return counts.value(a) > counts.value(b); });
    return order.mid(0, maxNames);
}
