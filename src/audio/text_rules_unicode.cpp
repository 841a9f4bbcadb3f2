/*
 * Folding and character helpers that work on Unicode code points decoded from UTF-16, with
 * QTextBoundaryFinder for user-perceived characters. foldForSearch() lowercases ASCII directly.
 * For other code points it decomposes, drops non-spacing marks and case-folds, and it records for
 * each output unit the source code point that unit came from. applySnippets() relies on that map,
 * together with characterBoundaryAtOrAfter() and the word-part tests, to map hits back to the
 * dictation.
 */
#include "audio/text_rules_unicode.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace text_rules {

namespace {

char32_t codePointAt(const QString &text, qsizetype position, qsizetype *length = nullptr)
{
    const QChar unit = text.at(position);
    // A high surrogate followed by a low one is one code point of length 2. A lone surrogate is
    // returned as its own unit, with length 1.
    if (unit.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate()) {
        if (length)
            *length = 2;
        return QChar::surrogateToUcs4(unit, text.at(position + 1));
    }
    if (length)
        *length = 1;
    return unit.unicode();
}

bool isWordPart(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint);
}

bool isWordPartOrMark(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

// Appends the decomposed code point without its non-spacing marks.
void appendWithoutAccents(QString &out, const QString &piece)
{
    // Decomposition splits "é" into "e" and a combining acute accent; the accent is a non-spacing
    // mark and is dropped.
    const QString decomposed = piece.normalized(QString::NormalizationForm_D);
    for (qsizetype i = 0; i < decomposed.size();) {
        qsizetype length = 0;
        const char32_t codePoint = codePointAt(decomposed, i, &length);
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            out.append(QStringView(decomposed).mid(i, length));
        i += length;
    }
}

} // namespace

QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QString foldCaseAndAccents(const QString &text)
{
    // Lowered before decomposing, so "É" becomes "é" and then "e".
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    appendWithoutAccents(out, lower);
    return out;
}

FoldedText foldForSearch(const QString &text)
{
    FoldedText folded;
    folded.text.reserve(text.size());
    folded.sourceStart.reserve(text.size());
    folded.sourceEnd.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 0;
        const char32_t codePoint = codePointAt(text, i, &length);
        const qsizetype before = folded.text.size();
        if (codePoint < 0x80) {
            // The common case, without the cost of a decomposition.
            folded.text.append(QChar(codePoint >= 'A' && codePoint <= 'Z' ? codePoint + 32 : codePoint));
        } else {
            QString piece;
            // A combining mark on its own folds to nothing and adds no units, so a decomposed
            // accent right after a match has no mapping. The caller covers it by extending the end
            // to the next character boundary.
            appendWithoutAccents(piece, text.mid(i, length));
            folded.text.append(piece.toCaseFolded());
        }
        // Every unit produced, whether one or several, maps to the whole source code point [i, i +
        // length).
        for (qsizetype k = before; k < folded.text.size(); ++k) {
            folded.sourceStart.append(i);
            folded.sourceEnd.append(i + length);
        }
        i += length;
    }
    return folded;
}

QString foldKey(const QString &text)
{
    return foldForSearch(text).text;
}

QStringList alphanumericWords(const QString &text, bool marks)
{
    QStringList words;
    QString current;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 0;
        const char32_t codePoint = codePointAt(text, i, &length);
        // Splits per code point. With marks counted, a decomposed accent stays inside its word
        // instead of cutting the word in two.
        if (marks ? isWordPartOrMark(codePoint) : isWordPart(codePoint)) {
            current.append(QStringView(text).mid(i, length));
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
        i += length;
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

bool characterAtIsWordPart(const QString &text, qsizetype position)
{
    if (position < 0 || position >= text.size())
        return false;
    return isWordPart(codePointAt(text, position));
}

bool characterBeforeIsWordPart(const QString &text, qsizetype position)
{
    if (position <= 0 || position > text.size())
        return false;
    // The previous grapheme boundary gives the start of the character before the position. That
    // character's first code point decides, so a base letter with combining accents counts as a
    // letter.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype start = finder.toPreviousBoundary();
    if (start < 0)
        return false;
    return isWordPart(codePointAt(text, start));
}

qsizetype characterBoundaryAtOrAfter(const QString &text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    // A position inside a character, such as between "e" and its combining accent, moves to the
    // next boundary.
    if (finder.isAtBoundary())
        return position;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? text.size() : next;
}

qsizetype characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step moves past one character and returns -1 after the last one, so "e" with a
    // combining accent followed by "a" counts 2.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString leftCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace text_rules
