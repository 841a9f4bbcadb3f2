/*
 * Parses and writes small pieces of the desktop-entry format. groups() reads text line by line
 * into named groups of unescaped values, and mainGroup() and readMainGroup() pick out [Desktop
 * Entry] from text or from a size-capped regular file. execArgument() turns a path into one Exec
 * argument by applying the Exec quoting rules first and the file's string-value escaping second,
 * the reverse of the order in which a reader undoes them.
 */
#include "platform/desktop_entry.h"

#include "platform/regular_file.h"

#include <QStringList>

namespace platform::desktop_entry {

namespace {

// Undoes the escapes of a string value: \s \n \t \r \\.
QString unescape(QStringView value)
{
    // A backslash at the very end is kept as is, and an unknown escape keeps both characters:
    // "a\qb" stays "a\qb", while "a\sb" becomes "a b".
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value[++i].unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            out += u'\\';
            out += value[i];
            break;
        }
    }
    return out;
}

} // namespace

QHash<QString, QHash<QString, QString>> groups(const QByteArray &text)
{
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    QHash<QString, QHash<QString, QString>> found;
    QHash<QString, QString> *group = nullptr;
    for (const QString &raw : lines) {
        // Trimming also drops the carriage return that ends a CRLF line.
        const QStringView line = QStringView(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // A header cut short opens no group: its keys are nobody's.
            group = line.endsWith(u']') ? &found[line.sliced(1, line.size() - 2).toString()] : nullptr;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals is -1 when the line has no '=' and 0 when the key before it is empty, and both
        // kinds of line are skipped; so is any key before the first complete header.
        if (!group || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed().toString();
        if (!group->contains(key)) // the first occurrence of a key wins
            group->insert(key, unescape(line.sliced(equals + 1).trimmed()));
    }
    return found;
}

std::optional<QHash<QString, QString>> mainGroup(const QByteArray &text)
{
    const QHash<QString, QHash<QString, QString>> all = groups(text);
    const auto found = all.constFind(QStringLiteral("Desktop Entry"));
    if (found == all.cend())
        return std::nullopt;
    return *found;
}

std::optional<QHash<QString, QString>> readMainGroup(const QString &path)
{
    const std::optional<QByteArray> text = readRegularFile(path, largestFile);
    return text ? mainGroup(*text) : std::nullopt;
}

bool isTrue(const QString &value)
{
    return value == u"true" || value == u"1";
}

std::optional<QString> execArgument(const QString &path)
{
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool quote = false;
    QString arg;
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
        if (reserved.contains(c))
            quote = true;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            arg += u'\\';
        arg += c;
    }
    // The four escaped characters are reserved too, so an unquoted argument has none.
    arg.replace(u'%', QStringLiteral("%%")); // field codes start with %
    // For /a b$ the dollar is escaped, giving /a b\$, and the space makes the argument quoted,
    // giving "/a b\$"; the next step then doubles the backslash, giving "/a b\\$".
    if (quote)
        arg = u'"' + arg + u'"';
    arg.replace(u'\\', QStringLiteral("\\\\")); // string-value escaping of the file itself
    return arg;
}

} // namespace platform::desktop_entry
