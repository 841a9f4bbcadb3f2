#pragma once

// Small helpers for the history store tests: records, and the files of the support folder.
#include "platform/clock.h"
#include "store/dictation.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <iosfwd>

namespace history_test {

// A fixed moment all tests reason from: 2026-03-10 12:00:00 UTC.
QDateTime noon();
// A clock that always tells noon().
const platform::Clock &noonClock();

// A successful dictation of `text` made `ageSecs` before noon().
Dictation record(const QString &text, qint64 ageSecs = 0);
Dictation failed(const QString &text, qint64 ageSecs = 0);

QString supportPath(const QString &name);
// Reads a file once the store's writes under way have finished.
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// Gives a file the modification date `when` (after the store's writes under way).
void touch(const QString &path, const QDateTime &when);
// Names of the support folder's entries that start with `prefix`.
QStringList entriesStartingWith(const QString &prefix);
// The name a damaged history file is set aside under at noon().
QString asideName();

} // namespace history_test

// Readable failures: the record as its JSON.
void PrintTo(const Dictation &d, std::ostream *os);
