/*
 * Builds the fixtures the history store tests share: dictation records dated back from one fixed
 * UTC moment, a clock frozen on it, and helpers that read, write, date and list files in the
 * store's support folder. readFile and touch call Store::flush first, so a write the store still
 * has under way cannot race the check. asideName is derived from that same moment, so it names the
 * set-aside file a store built on noonClock() is expected to write.
 */
#include "history_test_support.h"

#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace history_test {

QDateTime noon()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
}

// A function-local static is built once and returned by reference on every call, so it outlives
// any Store given it.
const platform::Clock &noonClock()
{
    static const platform::FixedClock clock(noon());
    return clock;
}

// ageSecs counts back from noon(): record("x", 30) is dated 30 seconds before it. Every other
// field is fixed, so two records differ only by text and date.
Dictation record(const QString &text, qint64 ageSecs)
{
    Dictation d;
    d.date = noon().addSecs(-ageSecs);
    d.text = text;
    d.raw = text;
    d.seconds = 2.5;
    d.appName = QStringLiteral("Mail");
    d.appPath = QStringLiteral("/usr/share/applications/mail.desktop");
    return d;
}

// Keeps the text in raw while emptying text.
Dictation failed(const QString &text, qint64 ageSecs)
{
    Dictation d = record(text, ageSecs);
    d.text.clear();
    d.status = QStringLiteral("failed");
    return d;
}

QString supportPath(const QString &name)
{
    return Store::supportDir() + u'/' + name;
}

// A missing or unopenable file gives an empty array, so the comparison fails instead of the test
// crashing.
QByteArray readFile(const QString &path)
{
    Store::flush(); // the store writes in the background
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// ASSERT_* in a void helper leaves only the helper; the failure is still recorded on the calling
// test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        << path.toStdString() << " " << file.errorString().toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void touch(const QString &path, const QDateTime &when)
{
    Store::flush(); // a write still under way would replace the file and its date
    QFile file(path);
    // ReadWrite without Truncate keeps the bytes; only the modification time changes.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList entriesStartingWith(const QString &prefix)
{
    // QDir::Hidden lets dot-files matching the prefix through; folders never match.
    return QDir(Store::supportDir()).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden);
}

QString asideName()
{
    return QStringLiteral("history-illisible-") + QString::number(noon().toSecsSinceEpoch())
        + QStringLiteral(".json");
}

} // namespace history_test

// Compact JSON keeps each record on one line of a failure message.
void PrintTo(const Dictation &d, std::ostream *os)
{
    *os << QJsonDocument(d.toJson()).toJson(QJsonDocument::Compact).toStdString();
}
