#pragma once

#include "meeting/meeting.h"

#include <QList>
#include <QString>

namespace platform {
class Clock;
}

// Opening "meetings.json": what the store starts with.
namespace meetings_file {

struct Opened {
    QList<Meeting> meetings;
    // The damaged file could not be moved aside: it is left alone and nothing is written
    // over it for the whole run.
    bool unreadable = false;
    // The file was set aside: the records kept must be written at once.
    bool needsWrite = false;
    // Where the damaged file went; empty when nothing was set aside.
    QString setAside;
};

// Reads `path` (in folder `supportDir`) record by record. A record that does not decode is
// left out, a file cut short keeps its whole records before the cut, and the file, damaged,
// is moved aside whole as "meetings-illisible-<unix seconds>.json" before anything is written
// over it, so that what was lost can still be found. Meetings
// left "recording" or "processing" by a run that ended early come back "failed" with the
// note "Interrompue avant la fin."; nothing else of a record is changed.
Opened open(const QString &path, const QString &supportDir, const platform::Clock &clock);

} // namespace meetings_file
