#pragma once

#include <QString>

// One slice file of a live track, ready to be transcribed.
struct LiveChunk {
    QString path;
    double start = 0; // seconds from the meeting start, never negative
    double seconds = 0;
    QString who; // "Toi" or "Participants"
    float peak = 0;
    QString reason; // why it was cut, as LiveCut says
};
