#pragma once

#include "meeting/meeting.h"

#include <QList>

#include <algorithm>

// A stretch of meeting time, in seconds from the start of the meeting. May be empty or
// reversed; its length is never negative.
struct Span {
    double start = 0;
    double end = 0;

    double length() const { return std::max(0.0, end - start); }
    friend bool operator==(const Span &, const Span &) = default;
};

// What the live transcript did for one side of a meeting: the stretches it finished
// (transcribed or found silent), in the order it finished them, which may overlap and be out
// of time order; and the lines it got, in arrival order, neither echo-filtered nor capped.
struct LiveTrackRecord {
    QList<Span> covered;
    QList<MeetingLine> lines;

    friend bool operator==(const LiveTrackRecord &, const LiveTrackRecord &) = default;
};

// The live transcript's work on both sides, handed to the end-of-meeting transcription so
// that it transcribes only what the live text missed.
struct LiveRecord {
    LiveTrackRecord mine; // the user's microphone, speaker "Toi"
    LiveTrackRecord theirs; // the other participants, speaker "Participants"

    friend bool operator==(const LiveRecord &, const LiveRecord &) = default;
};
