/*
 * Checks HubNav, the hub's navigation state: a tab, an optional open meeting, an optional report
 * period with its offset, and the int and text forms of these that QML sets. ChangeLog records
 * change signals so a test can check the order they are emitted in. One test checks that the
 * shared instance starts on Home and is the same on each call.
 */
#include "hub/hub_nav.h"

#include <QStringList>
#include <gtest/gtest.h>

using hub::HubNav;
using hub::HubTab;
using hub::ReportPeriod;

namespace {

// Records the order in which the navigation state announces its changes.
struct ChangeLog {
    // Every connection has context as its receiver, so all of them are dropped when the log is
    // destroyed.
    explicit ChangeLog(HubNav &nav)
    {
        QObject::connect(
            &nav, &HubNav::tabChanged, &context, [this] { names.append(QStringLiteral("tab")); });
        QObject::connect(
            &nav, &HubNav::meetingChanged, &context, [this] { names.append(QStringLiteral("meeting")); });
        QObject::connect(
            &nav, &HubNav::reportChanged, &context, [this] { names.append(QStringLiteral("report")); });
        QObject::connect(&nav, &HubNav::reportOffsetChanged, &context,
            [this] { names.append(QStringLiteral("reportOffset")); });
    }
    QObject context;
    QStringList names;
};

} // namespace

TEST(HubNavTest, StartsOnTheGivenTabWithNothingOpen)
{
    HubNav nav(HubTab::Style);
    EXPECT_EQ(nav.tab(), HubTab::Style);
    EXPECT_EQ(nav.meeting(), std::nullopt);
    EXPECT_EQ(nav.report(), std::nullopt);
    EXPECT_EQ(nav.reportValue(), HubNav::NoReport);
    EXPECT_EQ(nav.reportOffset(), 0);
    EXPECT_EQ(nav.meetingText(), QString());
}

TEST(HubNavTest, SharedStateStartsOnHomeAndStaysTheSame)
{
    // After install(nullptr), shared() is expected to give a hub on Home, and the same object on
    // later calls.
    HubNav::install(nullptr);
    HubNav &nav = HubNav::shared();
    EXPECT_EQ(nav.tab(), HubTab::Home);
    EXPECT_EQ(&HubNav::shared(), &nav);
}

TEST(HubNavTest, OpenClearsTheReportThenOpensTheMeetingThenTheTab)
{
    HubNav nav{HubTab::Home};
    nav.setReport(ReportPeriod::Week);
    nav.setReportOffset(2);
    // Made after the setup calls, so only the signals of open are recorded.
    ChangeLog log(nav);
    const QUuid id = QUuid::createUuid();

    nav.open(id);

    EXPECT_EQ(
        log.names, (QStringList{QStringLiteral("report"), QStringLiteral("meeting"), QStringLiteral("tab")}));
    EXPECT_EQ(nav.report(), std::nullopt);
    EXPECT_EQ(nav.meeting(), id);
    EXPECT_EQ(nav.tab(), HubTab::Meetings);
    EXPECT_EQ(nav.reportOffset(), 2); // untouched: only the next report opened resets it
}

TEST(HubNavTest, OpenByTextTakesAUuidAndIgnoresAnythingElse)
{
    HubNav nav{HubTab::Home};
    const QUuid id = QUuid::createUuid();
    // Text that does not parse as a UUID leaves both tab and meeting as they were.
    nav.open(QStringLiteral("pas un identifiant"));
    EXPECT_EQ(nav.tab(), HubTab::Home);
    EXPECT_EQ(nav.meeting(), std::nullopt);

    // A lowercase UUID without braces is accepted; meetingText gives it back in uppercase.
    nav.open(id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(nav.meeting(), id);
    EXPECT_EQ(nav.meetingText(), id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(nav.tab(), HubTab::Meetings);
}

TEST(HubNavTest, QmlValuesMapToOptionalFields)
{
    HubNav nav{HubTab::Home};
    nav.setReportValue(int(ReportPeriod::Year));
    EXPECT_EQ(nav.report(), ReportPeriod::Year);
    // Day is set before each value, so every check sees an out-of-range value clear a report that
    // was set: -1, 4 and 99 all give nullopt.
    for (int outside : {-1, 4, 99}) {
        nav.setReportValue(int(ReportPeriod::Day));
        nav.setReportValue(outside);
        EXPECT_EQ(nav.report(), std::nullopt) << outside;
    }
    nav.setMeeting(QUuid::createUuid());
    // Empty text clears an open meeting.
    nav.setMeetingText(QString());
    EXPECT_EQ(nav.meeting(), std::nullopt);
    nav.setMeeting(QUuid()); // the null UUID names no meeting
    EXPECT_EQ(nav.meeting(), std::nullopt);
}
