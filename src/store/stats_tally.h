#pragma once

#include <QtGlobal>

struct Dictation;

// The five numbers kept for a day, an hour, an application or all days.
struct Tally {
    qint64 words = 0; // words of the counted dictations
    qint64 count = 0; // number of counted dictations
    double speak = 0; // seconds spoken
    qint64 timedWords = 0; // words of the counted dictations that lasted more than 1 s
    double timedSecs = 0; // seconds of those same dictations

    friend bool operator==(const Tally &, const Tally &) = default;

    // Each figure stays within the statistics file's bounds (stats_bounds): a sum is held at
    // the largest, a difference never falls below zero.
    Tally &operator+=(const Tally &other);
    Tally &operator-=(const Tally &other);

    // Adds what `d` contributes, when it counts; otherwise nothing.
    void add(const Dictation &d);

    // What a counted dictation adds to every tally it touches: its words, 1, its seconds,
    // and, when it lasted more than 1 s, its words and seconds again as timed figures. A
    // duration the statistics file cannot hold (below zero, or beyond a lifetime) counts as
    // the nearest one it can.
    static Tally contribution(const Dictation &d);
};

// Whether a record is counted in the statistics: it succeeded, was not migrated from the
// older list of recent texts, and its date falls on a day the statistics file can hold.
bool countsInStats(const Dictation &d);
