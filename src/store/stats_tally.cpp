#include "store/stats_tally.h"

#include "store/dictation.h"
#include "store/stats_bounds.h"

using stats_bounds::boundedCount;
using stats_bounds::boundedSeconds;

namespace {

// Sums and differences stay within what the statistics file holds: a figure beyond it would
// make the whole file unreadable at the next start. Only a figure already at its bound
// (a lifetime of dictation) is held there, and a difference that would fall below zero — a
// record taken out of a day that never held all of it, or a fraction of a second lost to
// rounding — stays at zero.
qint64 plus(qint64 a, qint64 b)
{
    return boundedCount(boundedCount(a) + boundedCount(b));
}

qint64 minus(qint64 a, qint64 b)
{
    return boundedCount(boundedCount(a) - boundedCount(b));
}

double plus(double a, double b)
{
    return boundedSeconds(boundedSeconds(a) + boundedSeconds(b));
}

double minus(double a, double b)
{
    return boundedSeconds(boundedSeconds(a) - boundedSeconds(b));
}

} // namespace

Tally &Tally::operator+=(const Tally &other)
{
    words = plus(words, other.words);
    count = plus(count, other.count);
    speak = plus(speak, other.speak);
    timedWords = plus(timedWords, other.timedWords);
    timedSecs = plus(timedSecs, other.timedSecs);
    return *this;
}

Tally &Tally::operator-=(const Tally &other)
{
    words = minus(words, other.words);
    count = minus(count, other.count);
    speak = minus(speak, other.speak);
    timedWords = minus(timedWords, other.timedWords);
    timedSecs = minus(timedSecs, other.timedSecs);
    return *this;
}

void Tally::add(const Dictation &d)
{
    if (countsInStats(d))
        *this += contribution(d);
}

Tally Tally::contribution(const Dictation &d)
{
    Tally t;
    t.words = boundedCount(countWords(d.text));
    t.count = 1;
    t.speak = boundedSeconds(d.seconds);
    if (t.speak > 1.0) {
        t.timedWords = t.words;
        t.timedSecs = t.speak;
    }
    return t;
}

bool countsInStats(const Dictation &d)
{
    // Migrated records are left out here too, so no caller can count or uncount one; so is a
    // record whose date no day of the statistics file can hold.
    return d.counts() && stats_bounds::dateFits(d.date);
}
