/*
 * Test helpers for the statistics check: Zone switches the process time zone and resets the shared
 * report calendar for a test's lifetime, and local builds moments in that zone. copyFixture copies
 * the committed folder into a test home, snapshot records every entry under a folder so tests can
 * compare before and after a run, and dictation builds history records.
 */
#include "stats_check_test_support.h"

#include "store/report_calendar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace stats_check_test {

// The previous TZ and whether it was set are read before the change, so the destructor can restore
// or unset it.
Zone::Zone(const char *zone)
    : saved_(qgetenv("TZ"))
    , had_(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    // tzset makes the C library reread TZ; the calendar reset lets Report::cal pick up the new
    // zone.
    tzset();
    Report::resetCalendarForTesting();
}

Zone::~Zone()
{
    if (had_)
        qputenv("TZ", saved_);
    else
        qunsetenv("TZ");
    tzset();
    Report::resetCalendarForTesting();
}

QDateTime local(int year, int month, int day, int hour, int minute)
{
    // Follows whatever zone the current Zone put in force.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Report::cal().timeZone());
}

QString fixtureFolder()
{
    return QStringLiteral(PARLIO_CHECKS_FIXTURES "/statstest");
}

void copyFixture(const QString &target)
{
    const QString source = fixtureFolder();
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString destination = target + u'/' + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(destination).absolutePath());
        QFile::copy(file, destination);
        // Owner read and write on each copy, so a run can change and remove it.
        QFile(destination).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
        // Links are checked first, so a link to a folder is recorded with its target rather than
        // as a folder.
        if (info.isSymLink())
            files.insert(name, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            files.insert(name + u'/', QByteArray());
        else
            files.insert(name, readAll(path));
    }
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

Dictation dictation(const QDateTime &date, const QString &text, const QString &app)
{
    Dictation d;
    // Stored in UTC; each dictation lasts two seconds.
    d.date = date.toUTC();
    d.text = text;
    d.seconds = 2.0;
    d.appName = app;
    return d;
}

} // namespace stats_check_test
