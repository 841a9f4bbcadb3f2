#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// What call detection remembers of each call application between polls: since when it has
// been recording without a break, when it was last in steady use, and whether the user
// turned notes down for its current call. A plain value, never saved.
//
// Applications are keyed by the call table's id. Every operation takes `now`, seconds on
// one clock that only moves forward (the poll's steady clock; tests pass a fake one).
struct CallMemory {
    // How long an application records before notes are offered, and how long after its last
    // steady use a refusal is forgotten.
    static constexpr double steadyAfter = 4.0;
    static constexpr double refusalLasts = 120.0;

    QHash<QString, double> seenSince; // only while it is seen recording
    QHash<QString, double> lastSteady; // last steady use, or the refusal
    QSet<QString> refused;

    // The poll saw `active` record now. A single poll without an application restarts its
    // count; refusals whose last steady use is 120 s old or more are forgotten.
    void observe(const QSet<QString> &active, double now);
    // Whether notes may be offered for `id`: seen for 4.0 s or more and not refused.
    bool shouldPropose(const QString &id, double now) const;
    // The user turned the offer down: no offer again for this call.
    void refuse(const QString &id, double now);
    // Notes ended while `active` still recorded: their current calls are not offered again.
    void notesEnded(const QSet<QString> &active, double now);
    // `holding` still hold the microphone, recording or corked. A call application corks its
    // capture while its user is muted, and the call goes on: so does a refusal of it, as
    // though it had been in steady use now. Call before observe().
    void stillHeld(const QSet<QString> &holding, double now);

    // Seconds from `earlier` to `later`, to the millisecond. The times come from a
    // millisecond clock read in seconds: the plain difference of two of them may miss the
    // whole milliseconds by a hair (6.004 - 2.004 reads 3.9999999999999996), enough to take
    // 4 s for less than 4 s.
    static double secondsBetween(double later, double earlier);

    friend bool operator==(const CallMemory &, const CallMemory &) = default;
};
