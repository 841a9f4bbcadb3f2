/*
 * Gives each shared-statistics sync test a fixed zone, clock, fake answers and log capture. SetUp
 * pins TZ to Europe/Paris and registers a reset that puts back the zone found before, then
 * rebuilds the report calendar so it reads that zone, runs the account fixture's SetUp and swaps
 * in a message handler. The handler keeps lines of one log category in the static logLines and
 * passes every other message on. TearDown destroys the sync before putting the old handler back.
 * The helpers build dictations, day keys and datetimes from the fixed clock, and read back the
 * pending-days file the sync writes.
 */
#include "stats_sync_fixture.h"

#include "account/stats_sync_files.h"

#include "platform/reset_registry.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <ctime>

const QString StatsSyncFixture::postPath = QStringLiteral("rest/v1/rpc/poser_stats_jour");
const QString StatsSyncFixture::readPath = QStringLiteral("rest/v1/rpc/lire_stats_autres");
// Static because the free function collect cannot reach a fixture instance; SetUp clears it so
// each test sees only its own lines.
QStringList StatsSyncFixture::logLines;

namespace {

// The handler that was active before SetUp installed collect; TearDown reinstalls it.
QtMessageHandler previousHandler = nullptr;

// Only messages whose category is exactly "parlio.account.stats" are kept; all others go to the
// earlier handler, and are dropped if there was none.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "parlio.account.stats")
        StatsSyncFixture::logLinesForHandler().append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// Public door to the protected static, so collect can append to it.
QStringList &StatsSyncFixture::logLinesForHandler()
{
    return logLines;
}

void StatsSyncFixture::SetUp()
{
    // Later tests of the binary see the zone they started with.
    static const char zoneOwner = 0;
    // The lambda captures TZ before this SetUp changes it, and tells an unset variable apart from
    // one set to an empty value; tzset makes the C library reread the zone after the restore.
    platform::resets::record(&zoneOwner, [zone = qgetenv("TZ"), had = qEnvironmentVariableIsSet("TZ")] {
        if (had)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    });
    // Must come before the calendar reset and before anything reads local time, or days would be
    // cut in the machine's zone.
    qputenv("TZ", "Europe/Paris");
    // The calendar reads the zone when it is made.
    Report::resetCalendarForTesting();
    AccountFixture::SetUp();
    // Cleared before collect is installed, so nothing from an earlier test can remain.
    logLines.clear();
    previousHandler = qInstallMessageHandler(collect);
    // Noon on a Wednesday, so today and yesterday are plain days.
    clock.set(QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Paris")));
    // A sync that reads or uploads without a test-specific answer gets an empty list of rows and
    // an accepted upload.
    server.setAnswer(readPath, fakes::ScriptedAnswer::json(200, QJsonArray()));
    server.setAnswer(postPath, fakes::ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("ok"), true}}));
}

void StatsSyncFixture::TearDown()
{
    // Destroying the sync while collect is still installed keeps any line logged during its
    // shutdown in logLines.
    sync.reset();
    qInstallMessageHandler(previousHandler);
}

// Text is `words` copies of one word joined by single spaces, e.g. words = 3 gives three words and
// two spaces; words = 0 gives empty text. raw equals text.
Dictation StatsSyncFixture::dictation(const QDateTime &date, int words, double seconds)
{
    Dictation d;
    d.date = date;
    QStringList text;
    for (int i = 0; i < words; ++i)
        text.append(QStringLiteral("mot"));
    d.text = text.join(u' ');
    d.raw = d.text;
    d.seconds = seconds;
    d.appName = QStringLiteral("Notes");
    return d;
}

// Counted through the calendar, so with the clock at 2026-03-11 12:00, dayAt(1) is 2026-03-10 at
// 10:00 in Paris time.
QDateTime StatsSyncFixture::dayAt(int daysAgo, int hours) const
{
    const QDate day = Report::cal().day(clock.now()).addDays(-daysAgo);
    return Report::cal().startOfDay(day).addSecs(hours * 3600);
}

// Same day arithmetic as dayAt, formatted by the statistics key format, so key(0) names the
// clock's today.
QString StatsSyncFixture::key(int daysAgo) const
{
    return Stats::keyFormat().text(Report::cal().day(clock.now()).addDays(-daysAgo));
}

// Needs `account` to exist, since it is dereferenced. The sync gets this fixture's statistics,
// account and clock, with shortened delays so tests run in milliseconds.
void StatsSyncFixture::makeSync()
{
    sync = std::make_unique<StatsSync>(statistics, *account, clock);
    sync->setDelaysForTesting(std::chrono::milliseconds(60), std::chrono::hours(1));
}

// Always runs the full `ms`, pumping events in slices of up to 10 ms, even when nothing is queued.
void StatsSyncFixture::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A missing file gives an empty list, and so does unparsable JSON, because the null document
// yields an empty object.
QStringList StatsSyncFixture::pendingInFile() const
{
    QFile file(stats_sync_files::pendingPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList days;
    for (const QJsonValue &day :
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("jours")).toArray())
        days.append(day.toString());
    return days;
}

// nullopt when the file is missing or "reprise" is absent or not a boolean; a boolean stored as
// text also gives nullopt.
std::optional<bool> StatsSyncFixture::repriseInFile() const
{
    QFile file(stats_sync_files::pendingPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonValue reprise
        = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("reprise"));
    return reprise.isBool() ? std::optional<bool>(reprise.toBool()) : std::nullopt;
}
