// `--statstest <dir>`: the real history store takes over a copy of a data folder, purges,
// starts again, deletes and restores a dictation and catches up a missed one, and every
// figure shown must stay what it was before. The steps are told in order; a difference is
// recorded and the run goes on to its verdict.
#include "checks/stats_check.h"
#include "checks/stats_check_steps.h"

#include "store/history_file.h"
#include "store/store.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace checks {

namespace {

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("oui") : QStringLiteral("NON");
}

QString same(bool yes)
{
    return yes ? QStringLiteral("identique") : QString::fromUtf8("DIFFÉRENT");
}

qsizetype notebookCount(const QList<Dictation> &items)
{
    return std::count_if(items.cbegin(), items.cend(), [](const Dictation &d) { return d.isNote(); });
}

// Every notebook entry of the history: a failed one that the purge removes is a notebook
// entry lost, and the notebook line says so.
QSet<QUuid> notebookIds(const QList<Dictation> &items)
{
    QSet<QUuid> ids;
    for (const Dictation &d : items) {
        if (d.isNote())
            ids.insert(d.id);
    }
    return ids;
}

QString oldestOutsideNotebook(const QList<Dictation> &items, const QDateTime &now)
{
    std::optional<QDateTime> oldest;
    for (const Dictation &d : items) {
        if (!d.isNote() && (!oldest || d.date < *oldest))
            oldest = d.date;
    }
    if (!oldest)
        return QStringLiteral("aucune");
    return QStringLiteral("il y a ") + QString::number(oldest->secsTo(now) / 3600) + QStringLiteral(" h");
}

} // namespace

bool StatsTest::run(const QString &dir, const platform::Clock &clock, const Print &print)
{
    // 1–2. Refusals: nothing is read beyond what they need, nothing is written.
    if (const QString refused = refusal(dir); !refused.isEmpty()) {
        print(refused);
        return false;
    }
    const QString historyPath = dir + QStringLiteral("/history.json");
    const std::optional<QByteArray> historyBytes = readFile(historyPath);
    const std::optional<QList<Dictation>> decoded
        = historyBytes ? history_file::decode(*historyBytes) : std::nullopt;
    if (!decoded) {
        print(QStringLiteral("REFUS : pas de history.json lisible dans ") + dir);
        return false;
    }
    const QList<Dictation> &h = *decoded;

    // 3–5. The run's one present moment, and what the folder holds before the store opens.
    const QDateTime now = clock.now();
    const QString meetingsPath = dir + QStringLiteral("/meetings.json");
    const std::optional<QByteArray> m0 = readFile(meetingsPath);
    const QString statsPath = dir + QStringLiteral("/stats.json");
    const bool statsExisted = QFileInfo::exists(statsPath);
    // The statistics the user saw before the take-over, when the file reads.
    const std::optional<Stats> before = stats_steps::statsBefore(statsPath, h);

    // 6–11. The store works on the folder from here on.
    Store::setSupportDir(dir);
    const int a0 = audioCount();
    print(QStringLiteral("Dossier : ") + dir);
    const auto failedCount
        = std::count_if(h.cbegin(), h.cend(), [](const Dictation &d) { return !d.succeeded(); });
    const auto oldCount = std::count_if(h.cbegin(), h.cend(),
        [&now](const Dictation &d) { return !d.isNote() && d.date < now.addSecs(-7200); });
    print(QString::fromUtf8("Dictées dans history.json : ") + QString::number(h.size())
        + QStringLiteral(" (carnet : ") + QString::number(notebookCount(h))
        + QString::fromUtf8(", ratées ou annulées : ") + QString::number(failedCount)
        + QStringLiteral(", plus de 24 h hors carnet : ") + QString::number(oldCount) + u')');
    print(QStringLiteral("Fichiers audio : ") + QString::number(a0));
    print(QStringLiteral("Compteur stats.json : ")
        + (statsExisted ? QString::fromUtf8("déjà là (pas de reprise)")
                        : QString::fromUtf8("absent, rempli une fois avec toutes les dictées")));

    // 12. The reference. A history whose statistics file already counts dictations the
    // purge removed long ago cannot stand for them: then the file read before the
    // take-over is the reference, and the history only when there was no such file.
    const Figures l = before ? stats_steps::figuresOf(*before, now) : legacy(h, now);
    // The file itself is held against the history it still has: a file that lost words
    // would otherwise be its own reference.
    const bool n0 = !before || keptHistory(h, *before, print);

    // 13–18. Take-over and purge. The stores live at the run's moment too.
    const platform::FixedClock at(now);
    Store s1(at);
    const Figures fa = current(s1, now);
    const int p1 = s1.purge(now);
    const Figures fb = current(s1, now);
    table(l, fa, QString::fromUtf8("APRÈS REPRISE, AVANT PURGE"), print);
    table(l, fb, QString::fromUtf8("APRÈS REPRISE + PURGE"), print);
    print(QString());
    print(QStringLiteral("Purge : ") + QString::number(p1) + QString::fromUtf8(" dictées effacées, ")
        + QString::number(a0 - audioCount()) + QStringLiteral(" audios effacés"));
    print(QStringLiteral("Restent : ") + QString::number(s1.items().size())
        + QString::fromUtf8(" dictées (carnet : ") + QString::number(notebookCount(s1.items()))
        + QStringLiteral(", la plus ancienne hors carnet : ") + oldestOutsideNotebook(s1.items(), now)
        + u')');
    QSet<QUuid> remaining;
    for (const Dictation &d : s1.items())
        remaining.insert(d.id);
    const bool n1 = remaining.contains(notebookIds(h));
    print(QString::fromUtf8("Carnet gardé en entier : ") + yesNo(n1));
    const std::optional<QByteArray> m1 = readFile(meetingsPath);
    const bool n2 = m0 == m1;
    print(QString::fromUtf8("Réunions (meetings.json) inchangées : ") + yesNo(n2));

    // 19. Relaunch on what the first store left.
    Store s2(at);
    const Figures fc = current(s2, now);
    const int p2 = s2.purge(now);
    const Figures fd = current(s2, now);
    print(QStringLiteral("Relancement (relu depuis stats.json) : ") + same(fc == l)
        + QStringLiteral(", 2e purge : ") + QString::number(p2) + QString::fromUtf8(" effacée(s), ")
        + same(fd == l));

    // 20. Reports.
    const auto [r, d1]
        = before ? compareReports(*before, s2.stats(), now) : compareReports(h, s2.stats(), now);
    print(QString::fromUtf8("Rapport (jour, semaine, mois, année) : ") + QString::number(r)
        + QString::fromUtf8(" périodes comparées, ") + QString::number(d1.size())
        + QString::fromUtf8(" écart(s)"));
    for (const QString &text : d1.mid(0, 5))
        print(QStringLiteral("  ") + text);

    // 21–23.
    const bool n3 = stats_steps::manualDeletion(s2.items(), print);
    const bool syntheticOk = stats_steps::syntheticHistory(dir, now, print);
    const bool n5 = stats_steps::catchUp(dir, s2, l, now, print);

    // 24–25.
    const auto [n6, edgeLines] = edgeCases(dir, now);
    for (const QString &text : edgeLines)
        print(text);
    const auto [n7, shareLines] = shared(now);
    for (const QString &text : shareLines)
        print(text);

    // 26. Verdict.
    const bool passed = n0 && l == fa && l == fb && fc == l && fd == l && d1.isEmpty() && n1 && n2 && n3
        && syntheticOk && n5 && n6 && n7;
    print(QString());
    print(passed ? QString::fromUtf8("RÉSULTAT : chiffres identiques avant et après")
                 : QString::fromUtf8("RÉSULTAT : ÉCARTS, voir plus haut"));
    return passed;
}

} // namespace checks
