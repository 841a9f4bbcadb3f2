/*
 * Builds the films' partly typed texts, mostly as rich text. Counts are measured in grapheme
 * clusters, so an accented letter or an emoji made of several UTF-16 units appears whole. Every
 * helper escapes the text it shows and adds only its own span markup.
 */
#include "onboarding/scene_text.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace scene_text {

namespace {

// Where the first `count` characters end, in UTF-16 units.
qsizetype prefixLength(const QString &text, int count)
{
    // A zero or negative count shows nothing, without building a finder.
    if (count <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        // A count beyond the number of graphemes in the text yields the whole text.
        if (next < 0)
            return text.size();
        end = next;
    }
    return end;
}

} // namespace

QString prefix(const QString &text, int count)
{
    return text.left(prefixLength(text, count));
}

QString reveal(const QString &text, int count)
{
    const qsizetype shown = prefixLength(text, count);
    QString html = text.left(shown).toHtmlEscaped();
    // The hidden tail stays in the markup as transparent text, so the visible part sits exactly
    // where it will in the finished line.
    if (shown < text.size())
        html += QStringLiteral("<span style=\"color:transparent\">") + text.mid(shown).toHtmlEscaped()
            + QStringLiteral("</span>");
    return html;
}

QString spoken(const QString &said, int count)
{
    // The two added graphemes are the opening guillemet and its space. Count 3 therefore shows «
    // followed by three characters of said, and 0 stays empty instead of showing a bare guillemet.
    return reveal(QStringLiteral("« ") + said + QStringLiteral(" »"), count == 0 ? 0 : count + 2);
}

QString spokenWithin(const QString &said, int count, const QFont &font, qreal width)
{
    const QString whole = QStringLiteral("« ") + said + QStringLiteral(" »");
    const QFontMetricsF metrics(font);
    // When the whole quote fits it is laid out as spoken does; otherwise the typed part is elided
    // from the left so the latest words stay visible.
    if (metrics.horizontalAdvance(whole) <= width)
        return spoken(said, count);
    const QString saidSoFar = prefix(whole, count == 0 ? 0 : count + 2);
    // Eliding works on the plain text before escaping so the measurement matches what is drawn,
    // and a negative width is raised to 0.
    return metrics.elidedText(saidSoFar, Qt::ElideLeft, std::max<qreal>(width, 0)).toHtmlEscaped();
}

QString selected(const QString &text, int count, const QColor &highlight)
{
    const qsizetype shown = prefixLength(text, count);
    // With nothing selected, no empty highlight span is emitted.
    if (shown == 0)
        return text.toHtmlEscaped();
    // The highlight is written as rgba so its alpha is kept, unlike the #rrggbb colours used
    // elsewhere.
    const QString background = QStringLiteral("rgba(%1,%2,%3,%4)")
                                   .arg(highlight.red())
                                   .arg(highlight.green())
                                   .arg(highlight.blue())
                                   .arg(highlight.alpha());
    return QStringLiteral("<span style=\"background-color:") + background + QStringLiteral("\">")
        + text.left(shown).toHtmlEscaped() + QStringLiteral("</span>") + text.mid(shown).toHtmlEscaped();
}

} // namespace scene_text
