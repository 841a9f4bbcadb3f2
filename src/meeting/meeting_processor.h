#pragma once

#include "meeting/meeting.h"

#include <QList>

// The work done on a meeting's transcript after it was recorded. Plain functions, no state.
class MeetingProcessor {
public:
    MeetingProcessor() = delete;

    // The lines sorted by time (equal times keep their order) without the "Toi" lines that
    // only repeat, through the user's microphone, what the loudspeaker played: a "Toi" line is
    // dropped when more than half of its keys (pairs of neighbouring words, or the words of a
    // text of one or two) occur among the other speakers' lines from 5 s before it to 5 s
    // after its turn (up to the next "Toi" line, at most 45 s). Not idempotent — dropping a
    // line lengthens the turn before it — so a transcript is filtered once, when it is made.
    // Pure; any thread.
    static QList<MeetingLine> withoutEcho(const QList<MeetingLine> &lines);
};
