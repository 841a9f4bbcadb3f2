#include "string_literals.h"

namespace {

QStringList literals(const QString &source, bool singleQuotesAreStrings)
{
    QStringList found;
    const qsizetype n = source.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < n ? source.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            while (i < n && source.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == u'"' || (c == u'\'' && singleQuotesAreStrings) || c == u'\'') {
            // A C++ character literal is skipped like a string but not reported.
            const QChar quote = c;
            qsizetype j = i + 1;
            QString text;
            while (j < n && source.at(j) != quote && source.at(j) != u'\n') {
                // A backslash and the character after it are copied together, so an escaped quote
                // such as \" does not close the literal.
                if (source.at(j) == u'\\' && j + 1 < n) {
                    text += source.mid(j, 2);
                    j += 2;
                    continue;
                }
                text += source.at(j++);
            }
            if (quote == u'"' || singleQuotesAreStrings)
                found.append(text);
            // Steps past the closing quote, or past the newline that ended an unterminated
            // literal.
            i = j + 1;
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace

QStringList cppStringLiterals(const QString &source)
{
    return literals(source, false);
}

QStringList qmlStringLiterals(const QString &source)
{
    return literals(source, true);
}
