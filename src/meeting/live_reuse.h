#pragma once

#include "meeting/live_record.h"

#include <QList>
#include <QString>

// What the end-of-meeting transcription still has to do for one recording, given the
// stretches the live transcript covered; and the cut of one stretch out of a recording.
// Plain functions, no state.
class LiveReuse {
public:
    LiveReuse() = delete;

    // Transcribe the whole recording again, or only these stretches (in meeting time; an
    // empty list means nothing is left to transcribe).
    struct Plan {
        bool full = true;
        QList<Span> gaps;

        static Plan whole() { return {true, {}}; }
        static Plan only(QList<Span> gaps) { return {false, std::move(gaps)}; }
        friend bool operator==(const Plan &, const Plan &) = default;
    };

    // Gaps shorter than this count as covered: not worth a request of their own.
    static constexpr double shortestGap = 1.0;
    // Past this many gaps, one whole request costs less than the gaps' requests.
    static constexpr qsizetype mostGaps = 12;

    // The stretches of [from, to] that no span covers, each at least `shortestGap` long, in
    // time order. Spans may overlap, be out of order, reversed or reach past either end.
    static QList<Span> gaps(double from, double to, const QList<Span> &covered);

    // Whole when the recording is shorter than a gap, when less than `shortestGap` of it is
    // covered, or when more than `mostGaps` gaps are left; else the gaps.
    static Plan plan(double from, double to, const QList<Span> &covered);

    // Copies [from, to] of the audio file `source` (seconds from the file's own start) into
    // a new AAC m4a file `destination` at the source's rate and channel count. False on any
    // failure, with nothing left at `destination`; a source that ends before `to` is copied
    // to its end and counts as success. An AAC source has its packets copied (exact to the
    // frame, at the source's bit rate); any other is decoded and encoded block by block.
    // Memory does not grow with the recording. Blocks its thread: call it from a worker.
    static bool extract(const QString &source, double from, double to, const QString &destination);
};
