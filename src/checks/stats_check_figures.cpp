// The home figures of a store, the side-by-side table the check prints, and the one-line
// form of a tally.
#include "checks/stats_check.h"

#include "checks/console.h"

#include "store/history_figures.h"
#include "store/store.h"

#include <QDir>
#include <QTextBoundaryFinder>

#include <cmath>

namespace checks {

namespace {

// Column widths in graphemes: 22 for the label, 30 for the reference column; the last column is
// not padded.
constexpr int labelWidth = 22;
constexpr int leftWidth = 30;

// User-perceived characters, so "é" counts once whatever its encoding.
int graphemes(const QString &text)
{
    // Each boundary after the start ends one grapheme. So "é" written as e plus a combining accent
    // counts 1, and an empty text counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString padded(const QString &text, int width)
{
    const int n = graphemes(text);
    // Always adds at least one space, so a text as wide as the column or wider still stays apart
    // from the next. For example, "Mots au total" has 13 graphemes and gets 9 spaces to reach 22.
    return text + QString(n >= width ? 1 : width - n, u' ');
}

QString joined(const QList<qint64> &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts.append(QString::number(v));
    return parts.join(u' ');
}

} // namespace

StatsTest::Print StatsTest::standardOutput()
{
    return [](const QString &text) { printLine(text); };
}

// Every number comes from store.shown(), and the day-dependent ones use `now`. The application
// list comes from store.allApps() instead.
StatsTest::Figures StatsTest::current(const Store &store, const QDateTime &now)
{
    const Stats &shown = store.shown();
    Figures f;
    f.totalWords = shown.all.words;
    f.wordsToday = shown.tally(now).words;
    f.minutesSaved = history_figures::minutesSaved(shown);
    f.wpm = history_figures::wordsPerMinute(shown);
    f.streak = history_figures::streak(shown, now);
    for (const history_figures::DayWords &day : history_figures::lastSevenDays(shown, now))
        f.week.append(day.words);
    for (const history_figures::AppWords &app : store.allApps())
        f.apps.append(app.name + u' ' + QString::number(app.words));
    return f;
}

QString StatsTest::show(const QString &label, const QString &left, const QString &right)
{
    return padded(label, labelWidth) + padded(left, leftWidth) + right;
}

void StatsTest::table(const Figures &before, const Figures &after, const QString &title, const Print &print)
{
    const auto row = [&print](const QString &label, qint64 a, qint64 b) {
        print(show(label, QString::number(a), QString::number(b)));
    };
    print(QString());
    // Header row: an empty label, the reference column's title, then the caller's title.
    print(show(QString(), QString::fromUtf8("AVANT (à l'ancienne)"), title));
    row(QStringLiteral("Mots au total"), before.totalWords, after.totalWords);
    row(QStringLiteral("Mots aujourd'hui"), before.wordsToday, after.wordsToday);
    row(QString::fromUtf8("Minutes gagnées"), before.minutesSaved, after.minutesSaved);
    row(QStringLiteral("Vitesse (mots/min)"), before.wpm, after.wpm);
    row(QString::fromUtf8("Série (jours)"), before.streak, after.streak);
    print(show(QStringLiteral("7 derniers jours"), joined(before.week), joined(after.week)));
    // There are as many rows as the longer app list has entries. value(i) gives an empty text past
    // a list's end, so a missing app shows as a blank cell.
    const qsizetype n = std::max(before.apps.size(), after.apps.size());
    for (qsizetype i = 0; i < n; ++i) {
        print(show(
            i == 0 ? QStringLiteral("Apps (mots)") : QString(), before.apps.value(i), after.apps.value(i)));
    }
    // Uses Figures' defaulted equality, so app order counts as well as the numbers.
    print(before == after ? QStringLiteral("=> identiques") : QString::fromUtf8("=> DIFFÉRENTS"));
}

QString StatsTest::line(const Tally &tally)
{
    // Speed uses only timed words and seconds, and is 0 when there are none. For example, 120
    // timed words over 90 s gives 120 / 1.5 = 80. The value is truncated toward zero and clamped
    // so the conversion to qint64 stays in range.
    qint64 speed = 0;
    if (tally.timedSecs > 0) {
        const double v = std::trunc(double(tally.timedWords) / (tally.timedSecs / 60.0));
        speed = qint64(std::clamp(v, -9.2e18, 9.2e18));
    }
    return QString::number(tally.words) + QString::fromUtf8(" mots, ") + QString::number(tally.count)
        + QString::fromUtf8(" dictées, ") + QString::asprintf("%.3f", tally.speak) + QStringLiteral(" s, ")
        + QString::number(speed) + QStringLiteral(" mots/min");
}

int StatsTest::audioCount()
{
    // Counts every entry, hidden and system ones included, but not . and ..; a missing folder
    // counts 0.
    const QDir folder(Store::audioDir());
    if (!folder.exists())
        return 0;
    return int(
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace checks
