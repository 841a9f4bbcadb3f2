/*
 * Implements the rules with QRegularExpression patterns compiled once each in function-local
 * statics, and a line splitter that knows every Unicode line break. The Enter command is searched
 * in the composed (NFC) text. numbers() removes list numbering before it reads numbers.
 * dropSourceParagraphs() compares words through normalize(), the same loose form that snippet
 * matching uses.
 */
#include "audio/text_rules.h"

#include "audio/text_rules_unicode.h"

#include <QRegularExpression>
#include <QSet>

// The patterns keep the ICU meaning of \s and \d (Unicode classes) through the Unicode
// properties option; PCRE2 spells ICU's \uXXXX as \x{XXXX}.

namespace {

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &enterPattern()
{
    // Anchored at the end, the command must be the last words, with only blanks and punctuation
    // after it. The blanks and punctuation before it are part of the match too, so "Envoie le
    // message, appuie sur entrée." loses ", appuie sur entrée." as a whole.
    static const QRegularExpression pattern(
        QStringLiteral(
            "(?i)(^|[\\s,.;:!?]+)(appuie(z)? sur (la touche )?entr[\u00E9e]e|appuyer sur (la touche "
            ")?entr[\u00E9e]e|press (the )?enter( key)?)[\\s.,;:!?]*$"),
        unicode);
    return pattern;
}

const QRegularExpression &listNumberingPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?m)^\\s*\\d+\\.\\s"), unicode);
    return pattern;
}

const QRegularExpression &numberPattern()
{
    // Grouped numbers are tried first, so "1 000" or "12.500" match whole. "3.14" fails the
    // three-digit group and yields "3" and then "14" through the plain alternative.
    static const QRegularExpression pattern(
        QStringLiteral("\\d{1,3}(?:[ .,\\x{00A0}\\x{202F}]\\d{3})+(?!\\d)|\\d+"), unicode);
    return pattern;
}

const QRegularExpression &trailingBlanksPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s+$"), unicode);
    return pattern;
}

const QRegularExpression &numberedItemPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+\\. "), unicode);
    return pattern;
}

// Every character that ends a line: line feed to carriage return, NEL and the Unicode line
// and paragraph separators.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Each break ends one line, so "a\r\nb" gives "a", "" and "b", and a text ending in a break gives
// a final empty line.
QStringList splitAtLineBreaks(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

} // namespace

TextRules::EnterCommand TextRules::strippingEnterCommand(const QString &text)
{
    const QString nfc = text_rules::composed(text);
    const QRegularExpressionMatch match = enterPattern().match(nfc);
    if (!match.hasMatch())
        return {text, false};
    QString rest = nfc;
    rest.remove(match.capturedStart(), match.capturedLength());
    return {rest.trimmed(), true};
}

QString TextRules::normalize(const QString &text)
{
    return text_rules::alphanumericWords(text_rules::foldCaseAndAccents(text)).join(u' ');
}

QStringList TextRules::numbers(const QString &text)
{
    QString unnumbered = text;
    unnumbered.remove(listNumberingPattern());
    QStringList found;
    QRegularExpressionMatchIterator it = numberPattern().globalMatch(unnumbered);
    while (it.hasNext()) {
        const QString matched = it.next().captured();
        QString digits;
        digits.reserve(matched.size());
        // Separators are dropped, so every match comes back as bare digits: "1 000" becomes
        // "1000".
        for (const QChar c : matched) {
            if (c.isDigit())
                digits.append(c);
        }
        found.append(digits);
    }
    return found;
}

bool TextRules::numbersKept(const QString &text, const QString &raw)
{
    const QStringList rawNumbers = numbers(raw);
    // A set, so how often a number occurs is not compared, and a text without numbers always
    // passes.
    const QSet<QString> known(rawNumbers.begin(), rawNumbers.end());
    for (const QString &number : numbers(text)) {
        if (!known.contains(number))
            return false;
    }
    return true;
}

QString TextRules::tidyLists(const QString &text)
{
    QStringList lines = text.split(u'\n');
    qsizetype numbered = -1;
    int numberedCount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i].remove(trailingBlanksPattern());
        if (numberedItemPattern().match(lines[i]).hasMatch()) {
            numbered = i;
            ++numberedCount;
        }
    }
    // Only a lone numbered line loses its number: "1. Pain" alone becomes "Pain", while two
    // numbered items both keep theirs.
    if (numberedCount == 1)
        lines[numbered].remove(numberedItemPattern());
    return lines.join(u'\n');
}

QString TextRules::dropSourceParagraphs(const QString &text, const QString &raw)
{
    QStringList paragraphs;
    for (const QString &line : splitAtLineBreaks(text)) {
        const QString trimmed = text_rules::trimBlanks(line);
        if (!trimmed.isEmpty())
            paragraphs.append(trimmed);
    }
    if (paragraphs.size() < 2)
        return text;

    const QStringList sourceWords = normalize(raw).split(u' ', Qt::SkipEmptyParts);
    const QSet<QString> source(sourceWords.begin(), sourceWords.end());
    QStringList kept;
    for (const QString &paragraph : std::as_const(paragraphs)) {
        const QStringList words = normalize(paragraph).split(u' ', Qt::SkipEmptyParts);
        // One-word paragraphs are always kept. Longer ones are dropped when at least 60% of their
        // normalized words occur in the source: 3 known words out of 5 gives 0.6, which drops the
        // paragraph.
        if (words.size() >= 2) {
            qsizetype known = 0;
            for (const QString &word : words)
                known += source.contains(word) ? 1 : 0;
            if (double(known) / double(words.size()) >= 0.6)
                continue;
        }
        kept.append(paragraph);
    }
    // When nothing or everything was dropped, the answer comes back untouched. Otherwise the kept
    // paragraphs are rejoined with blank lines, so the answer's own line layout is not kept.
    if (kept.isEmpty() || kept.size() == paragraphs.size())
        return text;
    return kept.join(QStringLiteral("\n\n"));
}
