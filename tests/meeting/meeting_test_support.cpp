/*
 * Shared helpers for the meeting tests: the meetings file's path under Store::supportDir, raw
 * reads and writes, fixture files under the build's fixture folder, and a sample meeting with one
 * transcript line per speaker. readFile and writeFile turn a failed open into a test failure that
 * names the path.
 */
#include "meeting_test_support.h"

#include "store/store.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace meeting_test {

QString meetingsPath()
{
    return Store::supportDir() + QStringLiteral("/meetings.json");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // EXPECT rather than ASSERT because ASSERT_* can only return from a void function; after a
    // failed open, readAll returns empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT here returns from writeFile only, and the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray fixture(const QString &name)
{
    return readFile(QStringLiteral(PARLIO_MEETING_FIXTURES "/") + name);
}

Meeting sampleMeeting(const QString &title)
{
    Meeting meeting;
    meeting.date = 787654321.5;
    meeting.seconds = 600;
    meeting.appName = QStringLiteral("Zoom");
    meeting.status = meeting_status::done;
    meeting.title = title;
    meeting.lines = {{1, QStringLiteral("Toi"), QStringLiteral("Bonjour")},
        {2, QStringLiteral("Participants"), QStringLiteral("Salut")}};
    return meeting;
}

QStringList supportEntries(const QString &prefix)
{
    return QDir(Store::supportDir()).entryList({prefix + u'*'}, QDir::Files);
}

} // namespace meeting_test
