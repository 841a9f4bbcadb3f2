/*
 * Runs the statistics check's steps that stand on their own. They rebuild a reference from
 * stats.json plus newer history, read figures from statistics alone, delete and re-add a
 * dictation, send invented statistics through a file and back, and catch up one dictation taken
 * out of stats.json. Each step prints one line with its numbers and returns whether they matched.
 */
#include "checks/stats_check_steps.h"

#include "store/stats_tally.h"
#include "store/store.h"

#include <QFile>

#include <algorithm>

namespace checks::stats_steps {

namespace {

// A dictation within this margin of the file's last date is already counted.
constexpr qint64 alreadyCountedMs = 1;

QString verdict(bool ok)
{
    return ok ? QStringLiteral("ok") : QString::fromUtf8("ÉCART");
}

} // namespace

std::optional<Stats> statsBefore(const QString &statsPath, const QList<Dictation> &history)
{
    std::optional<Stats> stats = Stats::load(statsPath);
    // A missing or unreadable file, or one with no last date, comes back as it is, with nothing
    // caught up.
    if (!stats || !stats->last)
        return stats;
    const QDateTime last = *stats->last;
    QList<Dictation> newer;
    for (const Dictation &d : history) {
        // A dictation is newer only when it is more than alreadyCountedMs past the last date. With
        // last at 12:00:00.000, one at .001 counts as already counted and one at .002 is added.
        if (countsInStats(d) && last.msecsTo(d.date) > alreadyCountedMs)
            newer.append(d);
    }
    // Sorted oldest first, so the additions follow time order; dictations with equal dates keep
    // the history's order.
    std::stable_sort(
        newer.begin(), newer.end(), [](const Dictation &a, const Dictation &b) { return a.date < b.date; });
    for (const Dictation &d : newer)
        stats->add(d);
    return stats;
}

StatsTest::Figures figuresOf(const Stats &stats, const QDateTime &now)
{
    // An empty store with no items, so its figures come from the given statistics alone.
    Store store(QList<Dictation>{}, QSet<QString>{});
    store.replaceStats(stats);
    return StatsTest::current(store, now);
}

bool manualDeletion(const QList<Dictation> &items, const StatsTest::Print &print)
{
    // A record the statistics never count (one carried over from the older list of recent
    // texts) cannot be taken off them: pick a counted one.
    const auto x = std::find_if(
        items.cbegin(), items.cend(), [](const Dictation &d) { return d.counts() && d.words() > 0; });
    // With no counted dictation that has words there is nothing to take off, and the step passes.
    if (x == items.cend())
        return true;
    const Dictation &chosen = *x;
    Store u(items, QSet<QString>{});
    const qint64 b = u.shown().all.words;
    u.remove(chosen.id);
    const qint64 c = u.shown().all.words;
    u.add(chosen);
    const qint64 w = chosen.words();
    const qint64 f = u.shown().all.words;
    // With 1000 words shown and a chosen dictation of 12, the removal must give 988 and the re-add
    // 1000 again.
    const bool ok = c == b - w && f == b;
    print(QStringLiteral("Suppression à la main : ") + QString::number(b) + QString::fromUtf8(" → ")
        + QString::number(c) + QString::fromUtf8(" mots (−") + QString::number(w)
        + QStringLiteral("), remise : ") + QString::number(f) + QString::fromUtf8(" → ") + verdict(ok));
    return ok;
}

bool syntheticHistory(const QString &dir, const QDateTime &now, const StatsTest::Print &print)
{
    const QList<Dictation> y = StatsTest::synthetic(now);
    const QString trial = dir + QStringLiteral("/stats-essai.json");
    // Saved and reloaded so the figures pass through the file format. A file that does not read
    // gives empty statistics, and the trial file is gone before any comparison.
    Stats::fromItems(y).save(trial);
    const Stats t = Stats::load(trial).value_or(Stats{});
    QFile::remove(trial);

    const auto [q, d2] = StatsTest::compareReports(y, t, now);
    QList<Dictation> kept;
    for (const Dictation &d : y) {
        // Keeps notebook entries and dictations under 7200 s old. The store built on them takes
        // everything older from the reloaded statistics alone.
        if (d.isNote() || d.date >= now.addSecs(-7200))
            kept.append(d);
    }
    Store u2(kept, QSet<QString>{});
    u2.replaceStats(t);
    const bool n4 = StatsTest::legacy(y, now) == StatsTest::current(u2, now);
    print(QStringLiteral("Données fictives (") + QString::number(y.size())
        + QString::fromUtf8(" dictées sur 15 mois) : ") + QString::number(q)
        + QString::fromUtf8(" rapports comparés, ") + QString::number(d2.size())
        + QString::fromUtf8(" écart(s) ; Accueil ")
        + (n4 ? QStringLiteral("identique") : QString::fromUtf8("DIFFÉRENT")));
    for (const QString &text : d2.mid(0, 5))
        print(QStringLiteral("  ") + text);
    return d2.isEmpty() && n4;
}

bool catchUp(const QString &dir, const Store &store, const StatsTest::Figures &reference,
    const QDateTime &now, const StatsTest::Print &print)
{
    QList<Dictation> g;
    for (const Dictation &d : store.items()) {
        if (d.counts())
            g.append(d);
    }
    if (g.isEmpty())
        return true;
    Dictation z = g.first();
    for (const Dictation &d : g) {
        if (d.date > z.date)
            z = d;
    }

    const QString statsPath = dir + QStringLiteral("/stats.json");
    std::optional<QByteArray> original;
    if (QFile file(statsPath); file.open(QIODevice::ReadOnly))
        original = file.readAll();

    Stats reduced = store.stats();
    reduced.remove(z);
    std::optional<QDateTime> last;
    for (const Dictation &d : g) {
        if (d.id != z.id && (!last || d.date > *last))
            last = d.date;
    }
    // The reduced file's last date becomes the newest remaining counted date, so z is later than
    // it and reads as missed. When z is the only counted dictation, the date one second before z
    // is used.
    reduced.last = last.value_or(z.date.addSecs(-1));
    // Should the reduced file not be written, the stores below would read the full one and
    // "catch up" nothing: that proves nothing, so it is a difference.
    const bool saved = reduced.save(statsPath);

    const platform::FixedClock at(now);
    // Two fresh stores open the folder one after the other. The first must bring z back to the
    // reference; the second opens on what the first left and must not add z again.
    const StatsTest::Figures f1 = StatsTest::current(Store(at), now);
    const StatsTest::Figures f2 = StatsTest::current(Store(at), now);
    const bool caught = saved && f1 == reference;
    const bool once = saved && f2 == reference;
    print(QString::fromUtf8("Rattrapage de la dernière dictée (") + QString::number(z.words())
        + QStringLiteral(" mots) absente du compteur : ")
        + (caught ? QString::fromUtf8("rattrapée") : QString::fromUtf8("ÉCART"))
        + QStringLiteral(", relancement : ")
        + (once ? QStringLiteral("pas de double compte") : QStringLiteral("DOUBLE COMPTE")));

    if (original) {
        QFile file(statsPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(*original);
    }
    return caught && once;
}

} // namespace checks::stats_steps
