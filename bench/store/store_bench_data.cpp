/*
 * Builds the fixtures the store benchmarks share. sample makes one dictation a multiple of 7 s
 * before a given time. tenYears builds a Stats of 3653 days with 30 dictations a day once, then
 * hands every caller that same object. prepareFolder writes a fresh support folder, points Store
 * at it, and fills it with a history of sample records. It adds those same records to statistics,
 * which start from tenYears when asked, and can also write an audio file per record.
 */
#include "store_bench_data.h"

#include "store/history_file.h"
#include "store/kept_audio.h"
#include "store/report_calendar.h"
#include "store/store.h"

#include <QDir>
#include <QFile>

namespace store_bench {

Dictation sample(int i, const QDateTime &now)
{
    Dictation d;
    // i = 1 gives 7 s before now; i = 1028 (twoHoursFull) gives 7196 s. Records therefore get
    // older as i grows.
    d.date = now.addSecs(-i * 7);
    d.text = QStringLiteral("Bonjour Camille, je te confirme le rendez-vous de demain à dix heures "
                            "dans la salle du deuxième étage, merci de prévenir l'équipe. ")
        + QString::number(i);
    d.raw = QStringLiteral("euh bonjour Camille je te confirme le rendez-vous de demain à dix heures "
                           "dans la salle du deuxième étage merci de prévenir l'équipe");
    d.seconds = 9.5;
    d.appName = QStringLiteral("Thunderbird");
    d.appPath = QStringLiteral("/usr/share/applications/thunderbird.desktop");
    // The audio name comes from the record's id; prepareFolder writes a file under that name when
    // withAudio is set.
    d.audio = kept_audio::fileName(d.id);
    // One record in ten (i = 0, 10, 20, …) is marked as translated.
    if (i % 10 == 0)
        d.translated = QStringLiteral("en");
    return d;
}

const Stats &tenYears()
{
    // A function-local static is built on the first call only; callers that need to change it take
    // a copy.
    static const Stats stats = [] {
        const QString apps[] = {QStringLiteral("Thunderbird"), QStringLiteral("Firefox"),
            QStringLiteral("Slack"), QStringLiteral("LibreOffice Writer"), QStringLiteral("Kate")};
        Stats s;
        // Ends the day before yesterday: today's dictations come from the history.
        const QDate first = QDate::currentDate().addDays(-tenYearsOfDays - 1);
        for (int day = 0; day < tenYearsOfDays; ++day) {
            const QDateTime start = Report::cal().startOfDay(first.addDays(day));
            for (int i = 0; i < 30; ++i) {
                Dictation d;
                // Dictations are 1130 s apart from 08:00; i = 29 lands at 08:00 plus 32770 s,
                // 17:06:10.
                d.date = start.addSecs(8 * 3600 + i * 1130);
                d.text = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze");
                // Durations cycle over seven values from 4.0 s to 6.22 s (i % 7 = 6).
                d.seconds = 4.0 + (i % 7) * 0.37;
                d.appName = apps[i % 5];
                d.appPath = QStringLiteral("/usr/share/applications/") + apps[i % 5].toLower()
                    + QStringLiteral(".desktop");
                if (i % 9 == 0)
                    d.translated = QStringLiteral("en");
                s.add(d);
            }
        }
        return s;
    }();
    return stats;
}

void prepareFolder(int records, bool withTenYears, bool withAudio)
{
    // The counter gives each call a new folder (support-1, support-2, …), so no benchmark opens
    // files left by another.
    static int run = 0;
    const QString folder = QDir::homePath() + QStringLiteral("/support-") + QString::number(++run);
    QDir().mkpath(folder);
    Store::setSupportDir(folder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Dictation> items;
    items.reserve(records);
    for (int i = 0; i < records; ++i)
        items.append(sample(i, now));
    history_file::write(folder + QStringLiteral("/history.json"), items);
    Stats stats = withTenYears ? tenYears() : Stats{};
    // items runs newest first (i = 0 is now), so reverse iteration counts the dictations oldest
    // first.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        stats.add(*it);
    stats.save(folder + QStringLiteral("/stats.json"));
    if (withAudio) {
        const QString audio = Store::audioDir();
        // 40 KiB of 'a' bytes stands for each recording's size, not its content.
        const QByteArray take(40 * 1024, 'a'); // about ten seconds of AAC
        for (const Dictation &d : std::as_const(items)) {
            QFile file(audio + u'/' + *d.audio);
            if (file.open(QIODevice::WriteOnly))
                file.write(take);
        }
    }
}

} // namespace store_bench
