#include "store/history_figures.h"

#include "store/dictation.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace history_figures {

namespace {

// Successful notebook entries leave the history list two hours after they were made.
constexpr qint64 notebookShownSecs = 7200;
constexpr double typedWordsPerMinute = 50;
constexpr int topAppCount = 5;

// The code point at `i` of `text`, stepping `i` past it. A surrogate without its partner
// stands for itself, so two different texts never read as the same code points.
char32_t nextCodePoint(QStringView text, qsizetype &i)
{
    const QChar unit = text[i++];
    if (unit.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[i++]);
    return unit.unicode();
}

// Negative, zero or positive as `a` comes before, is the same as or comes after `b`, code
// point by code point (a text that is the start of the other comes first).
int compareCodePoints(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = nextCodePoint(a, i);
        const char32_t y = nextCodePoint(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

QList<Dictation> history(const QList<Dictation> &items, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-notebookShownSecs);
    QList<Dictation> shown;
    for (const Dictation &d : items) {
        const QDateTime reference = d.recovered.value_or(d.date);
        if (d.isNote() && d.succeeded() && reference <= cutoff)
            continue;
        shown.append(d);
    }
    return shown;
}

qint64 minutesSaved(const Stats &shown)
{
    const double x = static_cast<double>(shown.all.words) / typedWordsPerMinute - shown.all.speak / 60.0;
    const double rounded = std::round(x); // halves away from zero
    if (!(rounded > 0))
        return 0;
    return static_cast<qint64>(std::min(rounded, 9.2e18));
}

qint64 wordsPerMinute(const Stats &shown)
{
    if (!(shown.all.timedSecs > 0))
        return 0;
    const double speed = static_cast<double>(shown.all.timedWords) / (shown.all.timedSecs / 60.0);
    return static_cast<qint64>(std::clamp(std::trunc(speed), -9.2e18, 9.2e18));
}

int streak(const Stats &shown, const QDateTime &now)
{
    // Stepping calendar days (not 24 hours) keeps days of 23 or 25 hours to one step each.
    QDate day = Report::cal().day(now);
    if (!shown.days.contains(day))
        day = day.addDays(-1);
    int count = 0;
    while (shown.days.contains(day)) {
        ++count;
        day = day.addDays(-1);
    }
    return count;
}

QList<DayWords> lastSevenDays(const Stats &shown, const QDateTime &now)
{
    const ReportCalendar &cal = Report::cal();
    const QDate today = cal.day(now);
    QList<DayWords> week;
    for (int k = -6; k <= 0; ++k) {
        const QDate day = today.addDays(k);
        const auto entry = shown.days.constFind(day);
        week.append(DayWords{cal.startOfDay(day), entry == shown.days.cend() ? 0 : entry->total.words});
    }
    return week;
}

QList<AppWords> allApps(const Stats &shown)
{
    QList<AppWords> apps;
    QHash<QString, qsizetype> byName; // name → index in `apps`
    // Newest day first, so a name keeps the path of the newest day it occurs in.
    for (auto day = shown.days.cend(); day != shown.days.cbegin();) {
        --day;
        for (const AppTally &app : day->apps) {
            if (app.name.isEmpty())
                continue;
            const auto known = byName.constFind(app.name);
            if (known != byName.cend()) {
                apps[*known].words += app.tally.words;
            } else {
                byName.insert(app.name, apps.size());
                apps.append(AppWords{app.name, app.path, app.tally.words});
            }
        }
    }
    std::stable_sort(apps.begin(), apps.end(), [](const AppWords &a, const AppWords &b) {
        if (a.words != b.words)
            return a.words > b.words;
        return precedesInTextOrder(a.name, b.name);
    });
    return apps;
}

bool precedesInTextOrder(const QString &a, const QString &b)
{
    const int composed = compareCodePoints(
        a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C));
    if (composed != 0)
        return composed < 0;
    return compareCodePoints(a, b) < 0;
}

QList<AppWords> topApps(const Stats &shown)
{
    return allApps(shown).mid(0, topAppCount);
}

} // namespace history_figures
