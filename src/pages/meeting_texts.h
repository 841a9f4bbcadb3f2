#pragma once

#include "meeting/meeting.h"

#include <QString>
#include <QTimeZone>

// The short texts the meetings list and a meeting's detail show, and the name an export
// proposes. Everything the meeting itself holds (title, application) is put in as written:
// the views show these texts as plain text.
namespace meeting_texts {

// "Mardi 3 Juin · 14:05 · 2 min · Zoom": the start in French with every word capitalised,
// the length in minutes (at least 1) unless it is 0, the application unless it has none.
QString meta(const Meeting &meeting, const QTimeZone &zone = QTimeZone::systemTimeZone());

// "1 action à faire", "2 actions à faire", "0 action à faire".
QString openItems(int open);

// The status as its badge says it ("En cours", "Rédaction…", "À relancer", "Prêt") and the
// palette colour it is drawn in ("sakura", "yuzu", "matcha").
QString badge(const QString &status);
QString badgeTone(const QString &status);

// Whether an action item is the user's own: its owner, without the blanks around it and in
// lower case, is "toi".
bool isUsers(const MeetingAction &action);

// A transcript line's time as "mm:ss", the minutes not limited to two digits ("62:05").
QString lineTime(double seconds);

// The name the export proposes: "2025-06-03 Budget Q3- revue - compte rendu.md". Characters
// another system forbids in a file name and control characters (a line break in a title)
// each become "-", and the title is cut, between two characters, so that the whole name
// fits the 255 bytes a Linux file name may hold.
QString exportFileName(
    const Meeting &meeting, bool report, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace meeting_texts
