#include "update/appcast.h"

#include "update/appcast_notes.h"

#include "platform/secure_address.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace appcast {

namespace {

const QString sparkleNs = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// The page goes to the browser: a secure page, or plain http on this machine (test feeds).
bool isWebPage(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && platform::isSecureAddress(url);
}

FeedItem readItem(QXmlStreamReader &xml)
{
    FeedItem item;
    QUrl link;
    QUrl enclosure;
    QString enclosureVersion;
    while (xml.readNextStartElement()) {
        const bool sparkle = xml.namespaceUri() == sparkleNs;
        const auto name = xml.name();
        if (sparkle && name == QLatin1String("shortVersionString")) {
            item.displayVersion = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (sparkle && name == QLatin1String("criticalUpdate")) {
            item.critical = true;
            xml.skipCurrentElement();
        } else if (!sparkle && name == QLatin1String("description")) {
            item.notes = readNotes(xml);
        } else if (!sparkle && name == QLatin1String("link")) {
            // The address is the link's text, wherever markup inside it puts it.
            link = QUrl(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
        } else if (!sparkle && name == QLatin1String("enclosure")) {
            enclosure = QUrl(xml.attributes().value(QLatin1String("url")).toString());
            enclosureVersion
                = xml.attributes().value(sparkleNs, QLatin1String("shortVersionString")).toString();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (item.displayVersion.isEmpty())
        item.displayVersion = enclosureVersion.trimmed();
    if (isWebPage(link))
        item.page = link;
    else if (isWebPage(enclosure))
        item.page = enclosure;
    return item;
}

QList<qint64> numbers(const QString &version)
{
    QList<qint64> out;
    for (const QString &piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok);
        out.append(ok ? n : 0);
    }
    return out;
}

} // namespace

std::optional<QList<FeedItem>> parse(const QByteArray &data)
{
    QList<FeedItem> items;
    QXmlStreamReader xml(data);
    bool rss = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (!rss) {
            // The document's root: anything else (an error page, another format) is no feed.
            if (xml.name() != QLatin1String("rss") || !xml.namespaceUri().isEmpty())
                return std::nullopt;
            rss = true;
        } else if (xml.name() == QLatin1String("item")) {
            FeedItem item = readItem(xml);
            if (!item.displayVersion.isEmpty())
                items.append(item);
        }
    }
    // A fault anywhere, the end cut off included, leaves the feed unread: the releases after
    // it, or the rest of the item it cut (its critical flag, its page), are unknown.
    if (xml.hasError() || !rss)
        return std::nullopt;
    return items;
}

int compareVersions(const QString &a, const QString &b)
{
    const QList<qint64> x = numbers(a);
    const QList<qint64> y = numbers(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 left = i < x.size() ? x[i] : 0;
        const qint64 right = i < y.size() ? y[i] : 0;
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

std::optional<FeedItem> newestAfter(const QList<FeedItem> &items, const QString &current)
{
    std::optional<FeedItem> best;
    for (const FeedItem &item : items) {
        if (compareVersions(item.displayVersion, current) <= 0)
            continue;
        if (!best || compareVersions(item.displayVersion, best->displayVersion) > 0)
            best = item;
    }
    return best;
}

} // namespace appcast
