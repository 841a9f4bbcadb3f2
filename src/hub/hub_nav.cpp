/*
 * Holds the hub's navigation state in one shared instance, which create() hands to QML. Each
 * setter compares with the stored value and emits its signal only on a real change, so bound views
 * get no redundant updates. The text and integer setters map QML values onto the optional members
 * and turn invalid input into none.
 */
#include "hub/hub_nav.h"

#include "platform/shared_slot.h"
#include "store/snippet.h"

#include <QQmlEngine>

namespace hub {

namespace {

platform::SharedSlot<HubNav> &slot()
{
    static platform::SharedSlot<HubNav> instance;
    return instance;
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

HubNav::HubNav(HubTab tab, QObject *parent)
    : QObject(parent)
    , tab_(tab)
{
}

HubNav &HubNav::shared()
{
    return slot().get([] { return std::make_unique<HubNav>(HubTab::Home); });
}

void HubNav::install(std::unique_ptr<HubNav> nav)
{
    slot().install(std::move(nav));
}

HubNav *HubNav::create(QQmlEngine *, QJSEngine *)
{
    HubNav *nav = &shared();
    // Without C++ ownership the QML engine could delete the singleton it was handed, and shared()
    // would then point at a freed object.
    QQmlEngine::setObjectOwnership(nav, QQmlEngine::CppOwnership);
    return nav;
}

void HubNav::setTab(HubTab tab)
{
    if (tab_ == tab)
        return;
    tab_ = tab;
    Q_EMIT tabChanged();
}

void HubNav::setMeeting(std::optional<QUuid> meeting)
{
    // A null UUID counts as no meeting, so setting one clears the selection instead of opening an
    // empty detail.
    if (meeting && meeting->isNull())
        meeting.reset();
    if (meeting_ == meeting)
        return;
    meeting_ = meeting;
    Q_EMIT meetingChanged();
}

QString HubNav::meetingText() const
{
    return meeting_ ? uuidText(*meeting_) : QString();
}

void HubNav::setMeetingText(const QString &text)
{
    setMeeting(uuidFromText(text));
}

void HubNav::setReport(std::optional<ReportPeriod> report)
{
    if (report_ == report)
        return;
    report_ = report;
    Q_EMIT reportChanged();
}

void HubNav::setReportValue(int value)
{
    // Any value outside int(Day)..int(Year) clears the report instead of being cast to a
    // ReportPeriod.
    if (value >= int(ReportPeriod::Day) && value <= int(ReportPeriod::Year))
        setReport(ReportPeriod(value));
    else
        setReport(std::nullopt);
}

void HubNav::setReportOffset(int offset)
{
    if (reportOffset_ == offset)
        return;
    reportOffset_ = offset;
    Q_EMIT reportOffsetChanged();
}

void HubNav::putTrustOff()
{
    if (trustLater_)
        return;
    trustLater_ = true;
    Q_EMIT trustLaterChanged();
}

void HubNav::putTrustBack()
{
    if (!trustLater_)
        return;
    trustLater_ = false;
    Q_EMIT trustLaterChanged();
}

void HubNav::open(const QUuid &meeting)
{
    setReport(std::nullopt);
    setMeeting(meeting);
    setTab(HubTab::Meetings);
}

void HubNav::open(const QString &meeting)
{
    if (const std::optional<QUuid> id = uuidFromText(meeting))
        open(*id);
}

} // namespace hub
