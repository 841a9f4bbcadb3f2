#pragma once

#include "update/feed_item.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The release feed: an RSS document whose items describe one release each, with the
// version in a `sparkle:shortVersionString` element (or attribute of the enclosure), the
// notes in `description` (HTML written as text, or as XHTML elements),
// `sparkle:criticalUpdate` marking a release needed to keep dictating, and the release page
// in `link` (else the enclosure's address).
namespace appcast {

// The releases of the feed; items without a version are skipped. Only https pages (and
// plain http on this machine) are kept: the page is handed to the desktop, which would run
// other schemes, and a plain http page could be swapped on the way. None when the bytes are
// not a whole RSS document (not XML, another kind of document, cut short or broken
// anywhere): a feed that does not read says nothing about what is released, whereas an
// empty list is a feed with no release. Markup inside an element never leaves a
// well-formed feed unread.
std::optional<QList<FeedItem>> parse(const QByteArray &xml);

// -1, 0 or 1 as `a` is older than, equal to or newer than `b`, number by number (missing
// numbers count as 0, a piece that is not a number counts as 0).
int compareVersions(const QString &a, const QString &b);

// The newest release strictly newer than `current`; none when the feed has nothing newer.
std::optional<FeedItem> newestAfter(const QList<FeedItem> &items, const QString &current);

} // namespace appcast
