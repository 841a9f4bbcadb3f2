#include "store/stats_tally.h"

#include "store/dictation.h"

Tally &Tally::operator+=(const Tally &other)
{
    words += other.words;
    count += other.count;
    speak += other.speak;
    timedWords += other.timedWords;
    timedSecs += other.timedSecs;
    return *this;
}

Tally &Tally::operator-=(const Tally &other)
{
    words -= other.words;
    count -= other.count;
    speak -= other.speak;
    timedWords -= other.timedWords;
    timedSecs -= other.timedSecs;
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
    t.words = countWords(d.text);
    t.count = 1;
    t.speak = d.seconds;
    if (d.seconds > 1.0) {
        t.timedWords = t.words;
        t.timedSecs = d.seconds;
    }
    return t;
}

bool countsInStats(const Dictation &d)
{
    // Migrated records are left out here too, so no caller can count or uncount one.
    return d.counts();
}
