/*
 * Keeps per-application timings between polls. observe() stamps when each active application was
 * first seen, drops absent ones, refreshes lastSteady for those seen long enough and forgets stale
 * refusals. shouldPropose() only reads that state, while refuse(), notesEnded() and stillHeld()
 * stamp lastSteady for refused ids, keeping their refusal alive through observe()'s pruning.
 */
#include "meeting/call_memory.h"

#include <cmath>

void CallMemory::observe(const QSet<QString> &active, double now)
{
    for (const QString &id : active) {
        if (!seenSince.contains(id))
            seenSince.insert(id, now);
    }
    seenSince.removeIf(
        [&active](QHash<QString, double>::iterator entry) { return !active.contains(entry.key()); });
    for (const QString &id : active) {
        // Seen since 2.004 and polled at 6.004, the rounded gap is 4.0, so the application counts
        // as in steady use from this poll on.
        if (secondsBetween(now, seenSince.value(id)) >= steadyAfter)
            lastSteady.insert(id, now);
    }
    // Refused at 10 with no later steady use, the refusal stays at 129.9 and goes at 130, since
    // 120 is not below refusalLasts; its lastSteady entry goes with it.
    refused.removeIf([this, now](const QString &id) {
        const auto steady = lastSteady.constFind(id);
        if (steady != lastSteady.cend() && secondsBetween(now, *steady) < refusalLasts)
            return false;
        lastSteady.remove(id);
        return true;
    });
}

bool CallMemory::shouldPropose(const QString &id, double now) const
{
    const auto since = seenSince.constFind(id);
    return since != seenSince.cend() && secondsBetween(now, *since) >= steadyAfter && !refused.contains(id);
}

void CallMemory::refuse(const QString &id, double now)
{
    refused.insert(id);
    lastSteady.insert(id, now);
}

void CallMemory::notesEnded(const QSet<QString> &active, double now)
{
    for (const QString &id : active)
        refuse(id, now);
}

void CallMemory::stillHeld(const QSet<QString> &holding, double now)
{
    for (const QString &id : holding) {
        if (refused.contains(id))
            lastSteady.insert(id, now);
    }
}

double CallMemory::secondsBetween(double later, double earlier)
{
    return std::round((later - earlier) * 1000.0) / 1000.0;
}
