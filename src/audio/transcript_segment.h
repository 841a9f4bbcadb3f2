#pragma once

#include <QList>
#include <QString>

// One timed piece of a transcript: seconds from the start of the audio file it came from.
struct TranscriptSegment {
    double start = 0;
    double end = 0;
    QString text;

    bool operator==(const TranscriptSegment &) const = default;
};

using TranscriptSegments = QList<TranscriptSegment>;
