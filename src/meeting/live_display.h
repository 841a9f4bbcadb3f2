#pragma once

#include "meeting/meeting.h"

#include <QList>

// The lines the live text shows. It keeps the last lines heard, unfiltered and in time order,
// and shows their echo-filtered copy: the echo filter is not idempotent (dropping a line
// lengthens the turn before it), so filtering the shown lines again at every new slice would
// make lines already shown disappear later.
class LiveDisplay {
public:
    // The most lines kept; beyond it the oldest go.
    static constexpr qsizetype most = 300;

    // Adds a slice's lines, each after the lines of the same time or earlier.
    void add(const QList<MeetingLine> &lines);

    const QList<MeetingLine> &shown() const { return shown_; }
    const QList<MeetingLine> &heard() const { return heard_; }

private:
    QList<MeetingLine> heard_;
    QList<MeetingLine> shown_;
};
