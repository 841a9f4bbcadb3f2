/*
 * Keeps every received line sorted by time and capped, and rebuilds the shown lines by
 * echo-filtering the whole kept list at each add.
 */
#include "meeting/live_display.h"

#include "meeting/meeting_processor.h"

#include <algorithm>

void LiveDisplay::add(const QList<MeetingLine> &lines)
{
    for (const MeetingLine &line : lines) {
        // upper_bound puts a line after the lines with the same time, so ties keep their order of
        // arrival.
        const auto after = std::upper_bound(heard_.begin(), heard_.end(), line.t,
            [](double t, const MeetingLine &shown) { return t < shown.t; });
        heard_.insert(after, line);
    }
    if (heard_.size() > most)
        heard_.remove(0, heard_.size() - most);
    shown_ = MeetingProcessor::withoutEcho(heard_);
}
