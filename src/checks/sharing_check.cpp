// How this computer's statistics combine with the daily numbers its user's other computers
// share: the rows merged into the figures shown, the numbers sent for one day, and the
// JSON form of the rows. Sixteen cases over a small fixture in memory; no file, no setting,
// no network.
#include "checks/stats_check.h"

#include "pages/report_model.h"
#include "store/day_numbers.h"
#include "store/history_figures.h"
#include "store/remote_day.h"
#include "store/report_calendar.h"
#include "store/store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace checks {

namespace {

// The other computers' rows of case 15, as the backend may send them: a fractional and a
// missing hour number, hours given as an empty array, no "maj".
constexpr char rowsText[]
    = R"([{"jour":"2026-11-08","device_hash":"x","mots":12,"dictees":2,"secondes":9,"heures":{"13":{"m":12,"d":2,"s":8.6},"14":{"m":3}},"maj":"2026-11-08T12:00:00+00:00"},{"jour":"2026-11-07","device_hash":"x","mots":5,"dictees":1,"secondes":2,"heures":[]}])";

Dictation local(const QDateTime &date, const char *text, double seconds, const char *app)
{
    Dictation d;
    d.date = date.toUTC();
    d.text = QString::fromUtf8(text);
    d.seconds = seconds;
    d.appName = QString::fromUtf8(app);
    return d;
}

RemoteDay row(QDate day, qint64 mots, qint64 dictees, qint64 secondes, QMap<QString, HourCount> heures)
{
    RemoteDay r;
    r.jour = Stats::keyFormat().text(day);
    r.device = QStringLiteral("pc");
    r.numbers = DayNumbers{mots, dictees, secondes, std::move(heures)};
    return r;
}

const DayStats *dayEntry(const Stats &stats, QDate day)
{
    const auto it = stats.days.constFind(day);
    return it == stats.days.cend() ? nullptr : &*it;
}

QString listText(const QList<qint64> &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts.append(QString::number(v));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString n(qint64 value)
{
    return QString::number(value);
}

class Cases {
public:
    void check(const QString &label, bool outcome)
    {
        ok_ = ok_ && outcome;
        lines_.append(QStringLiteral("Partage : ") + label + QString::fromUtf8(" → ")
            + (outcome ? QStringLiteral("ok") : QString::fromUtf8("ÉCART")));
    }
    std::pair<bool, QStringList> result() const { return {ok_, lines_}; }

private:
    bool ok_ = true;
    QStringList lines_;
};

} // namespace

std::pair<bool, QStringList> StatsTest::shared(const QDateTime &now)
{
    const ReportCalendar &cal = ::Report::cal();
    const QDate today = cal.day(now);
    const QDateTime start = cal.startOfDay(today);
    // Fixed seconds after the start of the day: hour keys count the hours elapsed since
    // then, so A and B stay in hours 10 and 14 on a day the clocks change.
    const Dictation a = local(start.addSecs(36120), "un deux trois quatre cinq", 3.0, "Notes");
    const Dictation b = local(start.addSecs(50520), "six sept huit", 2.0, "Mail");
    const Dictation c = local(cal.startOfDay(today.addDays(-1)).addSecs(32520), "neuf dix", 2.0, "Notes");
    const qint64 wa = a.words();
    const qint64 wb = b.words();
    const qint64 wc = c.words();

    const Stats localStats = Stats::fromItems({a, b, c});
    const QList<RemoteDay> rows{
        row(today, 100, 4, 60, {{QStringLiteral("10"), {60, 2, 30}}, {QStringLiteral("20"), {40, 2, 30}}}),
        row(today.addDays(-2), 7, 1, 4, {{QStringLiteral("8"), {7, 1, 4}}}),
        row(today.addDays(-3), 50, 1, 20, {{QStringLiteral("11"), {50, 1, 20}}}),
        row(today.addDays(-5), 0, 0, 0, {}),
    };
    const Stats merged = localStats.merged(rows);
    Cases cases;

    // 1. Another computer's day adds to this computer's day.
    const Tally t = merged.tally(start);
    cases.check(QStringLiteral("jour commun, mots ") + n(t.words) + QStringLiteral(" (attendu ")
            + n(wa + wb + 100) + QString::fromUtf8(") et dictées ") + n(t.count)
            + QStringLiteral(" (attendu 6)"),
        t.words == wa + wb + 100 && t.count == 6);

    // 2. Hours add up hour by hour.
    const DayStats *todayEntry = dayEntry(merged, today);
    const QMap<QString, Tally> hours = todayEntry ? todayEntry->hours : QMap<QString, Tally>{};
    const auto hourWords = [&hours](const char *key) {
        const auto it = hours.constFind(QString::fromLatin1(key));
        return it == hours.cend() ? qint64(-1) : it->words;
    };
    const auto hourCount = [&hours](const char *key) {
        const auto it = hours.constFind(QString::fromLatin1(key));
        return it == hours.cend() ? qint64(-1) : it->count;
    };
    cases.check(QStringLiteral("heures sommées, 10 h = ") + n(hourWords("10"))
            + QStringLiteral(" mots (attendu ") + n(wa + 60) + QStringLiteral("), 14 h = ")
            + n(hourWords("14")) + QStringLiteral(", 20 h = ") + n(hourWords("20")),
        hourWords("10") == wa + 60 && hourCount("10") == 3 && hourWords("14") == wb && hourWords("20") == 40
            && hourCount("20") == 2);

    // 3. A day only another computer has.
    const qint64 remoteOnly = merged.tally(cal.startOfDay(today.addDays(-3))).words;
    cases.check(
        QStringLiteral("jour seulement distant (il y a 3 jours), ") + n(remoteOnly) + QStringLiteral(" mots"),
        remoteOnly == 50);

    // 4. A row without dictations adds nothing, not even an empty day.
    cases.check(QString::fromUtf8("ligne à zéro ignorée"), dayEntry(merged, today.addDays(-5)) == nullptr);

    // 5. The overall total.
    const qint64 expectedTotal = localStats.all.words + 157;
    cases.check(QStringLiteral("total ") + n(merged.all.words) + QStringLiteral(" mots (attendu ")
            + n(expectedTotal) + u')',
        merged.all.words == expectedTotal);

    // 6. Merging leaves the local statistics alone.
    cases.check(QString::fromUtf8("compteur local inchangé"),
        localStats.all.words == wa + wb + wc && dayEntry(localStats, today.addDays(-3)) == nullptr);

    // 7. Other computers never bring applications.
    QSet<QString> names;
    for (const DayStats &day : merged.days) {
        for (const AppTally &app : day.apps)
            names.insert(app.name);
    }
    cases.check(QStringLiteral("apps : seulement celles de cet ordinateur"),
        names == QSet<QString>{QStringLiteral("Notes"), QStringLiteral("Mail")});

    // 8. Home figures on the merged statistics, as of the check's moment.
    Store store({a, b, c}, {});
    store.replaceOthers(rows);
    const Stats &shown = store.shown();
    const qint64 homeTotal = shown.all.words;
    const qint64 homeToday = shown.tally(now).words;
    const int streak = history_figures::streak(shown, now);
    QList<qint64> week;
    for (const history_figures::DayWords &day : history_figures::lastSevenDays(shown, now))
        week.append(day.words);
    const QList<qint64> expectedWeek{0, 0, 0, 50, 7, wc, wa + wb + 100};
    cases.check(QStringLiteral("Accueil : total ") + n(homeTotal) + QStringLiteral(", aujourd'hui ")
            + n(homeToday) + QString::fromUtf8(", série ") + n(streak) + QStringLiteral(" jours, semaine ")
            + listText(week),
        homeTotal == expectedTotal && homeToday == wa + wb + 100 && streak == 4 && week == expectedWeek);

    // 9. The home page's applications are this computer's.
    QStringList appNames;
    for (const history_figures::AppWords &app : store.allApps())
        appNames.append(app.name);
    appNames.sort();
    cases.check(QStringLiteral("apps de l'Accueil locales"),
        appNames == QStringList{QStringLiteral("Mail"), QStringLiteral("Notes")});

    // 10. The day report by hour, seen at 23:00 on the wall clock: the hour is set in the
    // calendar, so a day of 23 hours does not carry it into the next day.
    const QDateTime evening(today, QTime(23, 0), cal.timeZone());
    const pages::Report report(store.shown(), hub::ReportPeriod::Day, 0, evening);
    const auto bucketWords
        = [&report](int i) { return i < report.buckets.size() ? report.buckets[i].words : -1; };
    cases.check(QStringLiteral("rapport du jour par heure, 10 h = ") + n(bucketWords(10))
            + QStringLiteral(", 20 h = ") + n(bucketWords(20)),
        bucketWords(10) == wa + 60 && bucketWords(20) == 40 && report.total.words == wa + wb + 100);

    // 11. What this computer sends comes from its own statistics only.
    const DayNumbers before = store.stats().numbers(start);
    store.remove(b.id);
    const DayNumbers after = store.stats().numbers(start);
    const auto hour10 = after.heures.constFind(QStringLiteral("10"));
    cases.check(QStringLiteral("retrait local, aujourd'hui ") + n(before.mots) + QString::fromUtf8(" → ")
            + n(after.mots) + QString::fromUtf8(" mots, heure 14 retirée"),
        after.mots == before.mots - wb && after.dictees == before.dictees - 1
            && !after.heures.contains(QStringLiteral("14")) && hour10 != after.heures.cend()
            && hour10->m == wa && hour10->d == 1 && hour10->s == 3);

    // 12. The other computers' numbers stay in the figures after a local deletion.
    const qint64 shownToday = store.shown().tally(now).words;
    cases.check(
        QString::fromUtf8("affichage après retrait, aujourd'hui ") + n(shownToday), shownToday == wa + 100);

    // 13. A day emptied locally goes out as zeros without hours.
    store.remove(c.id);
    const DayNumbers emptied = store.stats().numbers(cal.startOfDay(today.addDays(-1)));
    cases.check(QString::fromUtf8("jour vidé renvoyé à zéro"),
        emptied.mots == 0 && emptied.dictees == 0 && emptied.secondes == 0 && emptied.heures.isEmpty());

    // 14. Hours are written with one-letter keys, sorted, as whole numbers.
    const QJsonObject hourMap{{QStringLiteral("10"), day_numbers::hourToJson(HourCount{60, 2, 30})}};
    const QString written = QString::fromUtf8(QJsonDocument(hourMap).toJson(QJsonDocument::Compact));
    cases.check(QStringLiteral("heures écrites ") + written,
        written == QStringLiteral(R"({"10":{"d":2,"m":60,"s":30}})"));

    // 15. Rows read leniently.
    const QList<RemoteDay> read = RemoteDay::listFromJson(QByteArray(rowsText)).value_or(QList<RemoteDay>{});
    const auto hourIs = [](const RemoteDay &r, const char *key, HourCount expected) {
        const auto it = r.numbers.heures.constFind(QString::fromLatin1(key));
        return it != r.numbers.heures.cend() && *it == expected;
    };
    cases.check(QStringLiteral("heures lues (") + n(read.size()) + QStringLiteral(" lignes)"),
        read.size() == 2 && hourIs(read[0], "13", {12, 2, 9}) && hourIs(read[0], "14", {3, 0, 0})
            && read[1].numbers.heures.isEmpty() && read[1].numbers.mots == 5);

    // 16. Written and read back in the format of the other computers' file.
    const QList<RemoteDay> back
        = RemoteDay::listFromJson(RemoteDay::listToJson(read)).value_or(QList<RemoteDay>{});
    cases.check(QStringLiteral("aller-retour par stats-autres.json"), back == read);

    return cases.result();
}

} // namespace checks
