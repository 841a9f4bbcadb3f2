/*
 * Reads and writes the word list as one comma-joined setting. The two ways in differ: read trims
 * only spaces and tabs from stored pieces, while lineOfTyped also splits at line breaks and tidies
 * all white space in typed text.
 */
#include "pages/dictionary_words.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QRegularExpression>

namespace dictionary_words {

namespace {

const QString key = QStringLiteral("vocabulary");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Unlike QString::trimmed, only spaces and tabs go, so a line break inside a stored word survives.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QStringList read(const QString &line)
{
    QStringList words;
    // " Nimbo, ,Parlio" gives Nimbo and Parlio: the piece " " survives the split but is dropped
    // once trimmed.
    for (const QString &piece : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = trimBlanks(piece);
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

QString join(const QStringList &words)
{
    return words.join(QStringLiteral(", "));
}

QString lineOfTyped(const QString &typed)
{
    // The Unicode line and paragraph separators count as breaks too.
    static const QRegularExpression separators(QStringLiteral("[,\\n\\r\\x{2028}\\x{2029}]"));
    QStringList words;
    for (const QString &piece : typed.split(separators, Qt::SkipEmptyParts)) {
        // simplified also folds runs of inner white space into one space: "a \t b" becomes "a b".
        const QString word = piece.simplified();
        if (!word.isEmpty())
            words.append(word);
    }
    return join(words);
}

QStringList load()
{
    return read(Prefs::vocabulary());
}

void persist(const QStringList &words)
{
    Prefs::d().setValue(key, join(words));
}

bool add(QStringList &words, const QString &input)
{
    const QString word = trimBlanks(input);
    // The match is exact, so "nimbo" is still added beside "Nimbo".
    if (word.isEmpty() || words.contains(word, Qt::CaseSensitive))
        return false;
    words.append(word);
    return true;
}

void remove(QStringList &words, const QString &word)
{
    words.removeAll(word);
}

QList<QStringList> rows(const QStringList &words, int perRow)
{
    QList<QStringList> out;
    // Seven words give a row of five and a row of two.
    for (qsizetype i = 0; i < words.size(); i += perRow)
        out.append(words.mid(i, perRow));
    return out;
}

} // namespace dictionary_words
