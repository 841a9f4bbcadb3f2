/*
 * Turns release notes written in HTML into short plain lines for the update pop-up. highlights()
 * takes the list items and falls back to paragraphs when there are none. Each piece goes through
 * plain(), which strips tags, decodes a few entities and collapses whitespace. The markup is
 * scanned as text and is not parsed.
 */
#include "update/release_notes.h"

#include <QRegularExpression>

namespace {

// The elements between `open` ("<li") and `close` ("</li>"), made plain, skipping empty
// ones, until `max` are found or an element is not closed.
QStringList elements(const QString &notes, QLatin1StringView open, QLatin1StringView close, int max)
{
    QStringList found;
    qsizetype from = 0;
    while (found.size() < max) {
        const qsizetype start = notes.indexOf(open, from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        // The opening tag ends at the first '>' after its name, so its attributes are skipped.
        const qsizetype bodyStart = notes.indexOf(QLatin1Char('>'), start + open.size());
        if (bodyStart < 0)
            break;
        const qsizetype end = notes.indexOf(close, bodyStart + 1, Qt::CaseInsensitive);
        if (end < 0)
            break;
        // For example, "<li class=x><b>Faster</b> start</li>" gives "Faster start".
        const QString item = UpdatePopupView::plain(notes.mid(bodyStart + 1, end - bodyStart - 1));
        if (!item.isEmpty())
            found.append(item);
        from = end + close.size();
    }
    return found;
}

} // namespace

QString UpdatePopupView::plain(const QString &html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = html;
    // Tags are removed before entities are decoded, so a decoded "&lt;b&gt;" stays as text instead
    // of being stripped as a tag.
    text.remove(tags);
    // One entity after the other, "&amp;" last, so "&amp;lt;" stays "&lt;".
    static const std::pair<const char *, const char *> entities[] = {
        {"&nbsp;", " "},
        {"&#39;", "'"},
        {"&apos;", "'"},
        {"&quot;", "\""},
        {"&rsquo;", "'"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&amp;", "&"},
    };
    for (const auto &[entity, replacement] : entities)
        text.replace(QLatin1StringView(entity), QLatin1StringView(replacement));
    // Any run of whitespace, newlines included, becomes a single space.
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

QStringList UpdatePopupView::highlights(const std::optional<QString> &notes, int max)
{
    // Absent or empty notes give no highlights.
    if (!notes || notes->isEmpty())
        return {};
    QStringList items = elements(*notes, QLatin1StringView("<li"), QLatin1StringView("</li>"), max);
    if (!items.isEmpty())
        return items;
    // Paragraphs are used only when no non-empty list item was found.
    return elements(*notes, QLatin1StringView("<p"), QLatin1StringView("</p>"), max);
}
