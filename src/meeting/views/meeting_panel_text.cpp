#include "meeting/views/meeting_panel_text.h"

#include "meeting/call_apps.h"
#include "meeting/meeting.h"
#include "meeting/meeting_store.h"
#include "meeting/views/live_heights.h"

#include <cmath>
#include <limits>

namespace {

qint64 wholeSeconds(double seconds)
{
    // Negative and not-a-number times read as zero; the rest is truncated.
    if (!(seconds > 0))
        return 0;
    return qint64(std::min(seconds, 1e12));
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool offerPreviewHover = false;

} // namespace

bool MeetingPanelText::previewHover()
{
    return offerPreviewHover;
}

void MeetingPanelText::setPreviewHover(bool hover)
{
    offerPreviewHover = hover;
}

bool LiveHeights::overflowing() const
{
    const double shown
        = heights.contains(visible) ? heights.value(visible) + 0.5 : std::numeric_limits<double>::infinity();
    return shown < heights.value(content, 0.0);
}

QString MeetingPanelText::clock(double seconds)
{
    const qint64 s = wholeSeconds(seconds);
    if (s < 3600)
        return twoDigits(s / 60) + u':' + twoDigits(s % 60);
    return QString::number(s / 3600) + u':' + twoDigits(s / 60 % 60) + u':' + twoDigits(s % 60);
}

QString MeetingPanelText::lineTime(double seconds)
{
    const qint64 s = wholeSeconds(seconds);
    return twoDigits(s / 60) + u':' + twoDigits(s % 60);
}

QString MeetingPanelText::meetingTitle(const QString &meetingId)
{
    const std::optional<QUuid> id = Meeting::parseId(meetingId);
    if (!id)
        return {};
    for (const Meeting &meeting : MeetingStore::shared().items()) {
        if (meeting.id == *id)
            return meeting.displayTitle();
    }
    return {};
}

QString MeetingPanelText::iconPath(const QString &appName, const QString &appPath)
{
    return CallApps::iconPath(appName, appPath);
}

bool MeetingPanelText::drawsDiscordMark(const QString &appName)
{
    return appName == u"Discord";
}

bool MeetingPanelText::overflowing(double contentHeight, double visibleHeight)
{
    LiveHeights heights;
    if (contentHeight >= 0)
        heights.report(LiveHeights::content, contentHeight);
    if (visibleHeight >= 0)
        heights.report(LiveHeights::visible, visibleHeight);
    return heights.overflowing();
}
