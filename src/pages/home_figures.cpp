/*
 * Builds everything the home page shows from the store's shown statistics and clock, and falls
 * back to empty statistics and the system's local time while no store is set. Each getter computes
 * its value afresh on every read, so the class keeps no cached figures, only the store pointer.
 * setStore routes the store's three change signals into the single `changed` signal, and the
 * constructor does the same for the two settings that matter, so QML re-reads every property after
 * any of them. The static helpers are pure layout and text rules that QML calls directly.
 */
#include "pages/home_figures.h"
#include "store/taught_key.h"

#include "look/kit_rules.h"
#include "pages/home_text.h"
#include "pages/report_text.h"
#include "pages/week_chart.h"
#include "platform/clock.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/snippet.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace pages {

namespace {

// Number of newest history entries recent() takes; a shorter history yields all of its entries.
constexpr qsizetype recentRows = 3;

// The texts of the line of today's figures agree with their number: plural from 2.
QString agreeing(qint64 n, const char *singular, const char *plural)
{
    // Integers below 2 take the singular, so 0 and 1 read "0 dictée" and "1 dictée", and 2 reads
    // "2 dictées".
    return QString::fromUtf8(n < 2 ? singular : plural);
}

QVariantMap figure(const QString &value, const QString &label)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

const Stats &noStats()
{
    // A function-local static gives one default-built Stats that lives for the whole program, so
    // shown() can return a reference even without a store.
    static const Stats empty;
    return empty;
}

} // namespace

HomeFigures::HomeFigures(QObject *parent)
    : QObject(parent)
{
    // The key reminder and the greeting read settings: follow them while the page lives.
    connect(&Prefs::d(), &store::Defaults::changed, this, [this](const QString &key) {
        // Any other settings key leaves the figures unchanged and emits nothing.
        if (key == QStringLiteral("hotkeys") || key == QStringLiteral("displayName"))
            Q_EMIT changed();
    });
}

void HomeFigures::setStore(Store *store)
{
    if (store_ == store)
        return;
    // Drops every connection from the old store to this object, so a replaced store no longer
    // triggers `changed`.
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) {
        // All three store signals lead to the one `changed`, since every property depends on the
        // whole store.
        connect(store_, &Store::itemsChanged, this, &HomeFigures::changed);
        connect(store_, &Store::statsChanged, this, &HomeFigures::changed);
        connect(store_, &Store::othersChanged, this, &HomeFigures::changed);
        // The page is being shown: its latest dictations offer only the recordings on disk
        // now, whatever went since the store last looked (the data folder deleted by hand).
        store_->lookAgainAtRecordings();
    }
    Q_EMIT storeChanged();
    // Emitted even when the store becomes null, so the page redraws with empty statistics.
    Q_EMIT changed();
}

const Stats &HomeFigures::shown() const
{
    return store_ ? store_->shown() : noStats();
}

QDateTime HomeFigures::now() const
{
    return store_ ? store_->now() : platform::Clock::system().now().toLocalTime();
}

QString HomeFigures::greeting() const
{
    return HomePage::greeting(now(), Prefs::displayName());
}

qint64 HomeFigures::minutesSaved() const
{
    return history_figures::minutesSaved(shown());
}

QString HomeFigures::bigFigure(double progress, qint64 minutes)
{
    // Clamping keeps an overshooting animation within the final value; for example, progress 0.5
    // of 125 minutes gives round(62.5) = 63, since std::round rounds halves away from zero.
    const double p = std::clamp(progress, 0.0, 1.0);
    return HomeText::time(qint64(std::round(p * double(minutes))));
}

QString HomeFigures::workingDays() const
{
    return HomeText::days(minutesSaved());
}

QString HomeFigures::pages() const
{
    return HomeText::pages(shown().all.words);
}

QStringList HomeFigures::hotkeyLabels() const
{
    return taught_key::labels();
}

qint64 HomeFigures::minutesSavedOf(const Tally &tally)
{
    // Worked example: 1000 words and 300 gives 20 − 5 = 15 minutes. The 9.2e18 cap keeps the
    // conversion inside qint64, and a NaN fails `x > 0` and yields 0.
    const double x = std::round(double(tally.words) / 50.0 - tally.speak / 60.0);
    return x > 0 ? qint64(std::min(x, 9.2e18)) : 0;
}

QVariantList HomeFigures::today() const
{
    const Stats &stats = shown();
    const QDateTime moment = now();
    const Tally day = stats.tally(moment);
    const qint64 saved = minutesSavedOf(day);
    const qint64 translated = stats.translated(moment);
    const qint64 streak = history_figures::streak(stats, moment);
    // QML reads these six entries by position, so their order is part of the contract.
    return {
        figure(HomeText::time(saved),
            saved > 1 ? QStringLiteral("gagnées aujourd'hui") : QStringLiteral("gagnée aujourd'hui")),
        figure(ReportText::number(day.words), agreeing(day.words, "mot aujourd'hui", "mots aujourd'hui")),
        figure(QString::number(day.count), agreeing(day.count, "dictée", "dictées")),
        figure(QString::number(translated), agreeing(translated, "traduction", "traductions")),
        figure(QString::number(streak), agreeing(streak, "jour de suite", "jours de suite")),
        figure(QString::number(history_figures::wordsPerMinute(stats)),
            QStringLiteral("mots/min, le clavier fait ~50")),
    };
}

QString HomeFigures::weekLink() const
{
    qint64 words = 0;
    // Sums the words of the seven days that lastSevenDays returns for the current moment.
    for (const history_figures::DayWords &day : history_figures::lastSevenDays(shown(), now()))
        words += day.words;
    return ReportText::number(words) + QString::fromUtf8(" mots · le rapport");
}

QVariantList HomeFigures::weekColumns() const
{
    return WeekChart::columns(history_figures::lastSevenDays(shown(), now()));
}

QList<Dictation> HomeFigures::recent() const
{
    if (!store_)
        return {};
    // mid(0, 3) takes the first three entries of the history, or fewer when the history is
    // shorter.
    return store_->history().mid(0, recentRows);
}

QStringList HomeFigures::recentIds() const
{
    QStringList ids;
    for (const Dictation &d : recent())
        ids.append(uuidText(d.id));
    return ids;
}

QString HomeFigures::recentEmpty() const
{
    // Which wording appears depends only on whether any word was ever counted; no time is checked
    // here.
    const QString start = shown().all.words < 1 ? QStringLiteral("Rien pour l'instant. Maintiens ")
                                                : QStringLiteral("Rien depuis 2 h. Maintiens ");
    return start + Prefs::hotkeyHint() + QString::fromUtf8(", parle, relâche.");
}

QVariantList HomeFigures::topApps() const
{
    return look::Kit::appRows(history_figures::topApps(shown()));
}

int HomeFigures::columns(double width)
{
    // Thresholds are inclusive: 1040 gives 3, 1039 gives 2, 720 gives 2 and 719.5 gives 1.
    if (width >= 1040)
        return 3;
    return width >= 720 ? 2 : 1;
}

bool HomeFigures::wideHeader(double width)
{
    // Strictly greater, so a header exactly 760 wide is not wide.
    return width > 760;
}

} // namespace pages
