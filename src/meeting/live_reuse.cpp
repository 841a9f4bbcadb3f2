// The plan of what the live transcript left to transcribe.
#include "meeting/live_reuse.h"

#include <algorithm>

QList<Span> LiveReuse::gaps(double from, double to, const QList<Span> &covered)
{
    // The spans are sorted by start on a copy, so the caller's finish-order list is left as it is.
    // The sort is stable, so spans with equal starts keep their order.
    QList<Span> sorted = covered;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const Span &a, const Span &b) { return a.start < b.start; });

    QList<Span> found;
    const auto add = [&](double start, double end) {
        if (end - start >= shortestGap)
            found.append({start, end});
    };
    // The cursor marks the end of the time covered so far: each span either leaves a gap before it
    // or pushes the cursor on. For [0,10] with spans [2,4] and [3,8], the gaps found are [0,2] and
    // [8,10].
    double cursor = from;
    for (const Span &span : std::as_const(sorted)) {
        if (cursor >= to)
            break;
        // An empty or reversed span covers nothing; it must not split a gap in two requests.
        if (cursor >= span.end || span.end <= span.start)
            continue;
        if (cursor < span.start)
            add(cursor, std::min(to, span.start));
        cursor = std::max(cursor, span.end);
    }
    if (cursor < to)
        add(cursor, to);
    return found;
}

LiveReuse::Plan LiveReuse::plan(double from, double to, const QList<Span> &covered)
{
    // An empty or reversed range, or one with a NaN end, fails this test and is redone whole.
    if (!(from < to))
        return Plan::whole();
    QList<Span> left = gaps(from, to, covered);
    if (left.isEmpty())
        return to - from >= shortestGap ? Plan::only({}) : Plan::whole();
    double uncovered = 0;
    for (const Span &gap : std::as_const(left))
        uncovered += gap.length();
    // Covered time is whatever the kept gaps leave, so gaps dropped for being shorter than
    // shortestGap count as covered.
    const double coveredTime = (to - from) - uncovered;
    if (coveredTime >= shortestGap && left.size() <= mostGaps)
        return Plan::only(std::move(left));
    return Plan::whole();
}
