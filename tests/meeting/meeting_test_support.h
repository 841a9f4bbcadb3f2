#pragma once

#include "meeting/meeting.h"

#include <QByteArray>
#include <QString>

namespace meeting_test {

// The meetings file in the support folder.
QString meetingsPath();
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray fixture(const QString &name);

// A meeting with one line per speaker and a title, ready to store.
Meeting sampleMeeting(const QString &title = QStringLiteral("Point hebdo"));

// Names in the support folder that start with `prefix`.
QStringList supportEntries(const QString &prefix);

} // namespace meeting_test
