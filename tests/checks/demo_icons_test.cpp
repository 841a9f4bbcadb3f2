// The demonstration records name Linux applications by their desktop entries, and the
// screen generator draws each one's icon itself, so the screens never depend on what this
// computer has installed.
#include "checks/demo_apps.h"
#include "checks/demo_data.h"
#include "checks/demo_icons.h"
#include "checks/screens_meeting.h"

#include "meeting/call_apps.h"

#include "support/temp_home.h"

#include <QDir>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DemoIcons, EachDemonstrationApplicationHasAnIconOfItsOwn)
{
    const QString folder = test_support::tempHome() + QStringLiteral("/icones");
    ASSERT_TRUE(QDir().mkpath(folder));
    checks::DemoIconLookup lookup(folder);
    QSet<QRgb> colours;
    for (const checks::demo_apps::App &app : checks::demo_apps::all) {
        const platform::AppIconSource source = lookup.iconFor(QString::fromUtf8(app.entry));
        ASSERT_TRUE(source.filePath.startsWith(folder)) << app.name;
        const QImage icon(source.filePath);
        ASSERT_EQ(icon.size(), QSize(128, 128)) << app.name;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << app.name;
        EXPECT_EQ(qAlpha(icon.pixel(20, 64)), 255) << app.name;
        colours.insert(icon.pixel(20, 64));
    }
    EXPECT_EQ(colours.size(), qsizetype(checks::demo_apps::all.size()));
    // Any other application is the desktop's to find.
    EXPECT_EQ(lookup.iconFor(QStringLiteral("/usr/bin/gedit")).filePath, QString());
}

TEST(DemoIcons, EveryRecordNamesADemonstrationApplication)
{
    QSet<QString> entries;
    for (const checks::demo_apps::App &app : checks::demo_apps::all)
        entries.insert(QString::fromUtf8(app.entry));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Dictation> records = checks::recentDictations(now);
    records.append(checks::syntheticHistory(now));
    ASSERT_GT(records.size(), 100);
    for (const Dictation &d : records)
        EXPECT_TRUE(d.appPath.isEmpty() || entries.contains(d.appPath)) << d.appPath.toStdString();
}

// The offer card's call is the demonstration's Discord, named and placed as the call list
// gives a running Linux application: its desktop entry, whose icon the run draws.
TEST(DemoIcons, TheCallOfferNamesDiscordByItsDesktopEntry)
{
    const MeetingPhase offer = checks::demoCallOffer();
    ASSERT_EQ(offer.kind, MeetingPhase::Kind::prompt);
    const QList<CallAppEntry> &calls = CallTable::known().entries();
    EXPECT_TRUE(std::any_of(calls.cbegin(), calls.cend(), [&offer](const CallAppEntry &entry) {
        return entry.name == offer.appName;
    })) << offer.appName.toStdString();
    const QString folder = test_support::tempHome() + QStringLiteral("/icones");
    ASSERT_TRUE(QDir().mkpath(folder));
    checks::DemoIconLookup lookup(folder);
    EXPECT_TRUE(lookup.iconFor(offer.appPath).filePath.startsWith(folder)) << offer.appPath.toStdString();
}

} // namespace
