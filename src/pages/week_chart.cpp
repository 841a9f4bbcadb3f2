/*
 * Turns a list of daily word counts into the column objects the week chart view draws. Bar heights
 * are scaled to the busiest day, found by top(). The last day is today and is labelled "Auj.".
 */
#include "pages/week_chart.h"

#include "pages/report_text.h"

#include <QVariantMap>

#include <algorithm>

namespace pages::WeekChart {

qint64 top(const QList<history_figures::DayWords> &days)
{
    // Starting at 1 keeps the divisor positive for an empty list or all-zero days.
    qint64 most = 1;
    for (const history_figures::DayWords &day : days)
        most = std::max(most, day.words);
    return most;
}

double barHeight(qint64 words, qint64 top)
{
    // Scales so the busiest day reaches fullHeight: 50 words against a top of 200 gives 37, and 0
    // words is raised to 5.
    return std::max(double(words) * fullHeight / double(std::max<qint64>(top, 1)), minimumHeight);
}

QString valueText(qint64 words)
{
    // Zero or negative counts show no figure.
    return words > 0 ? ReportText::number(words) : QString();
}

QString dayLabel(const QDateTime &day, bool today)
{
    if (today)
        return QStringLiteral("Auj.");
    return ReportText::capitalised(ReportText::format(day, QStringLiteral("EEE")));
}

QVariantList columns(const QList<history_figures::DayWords> &days)
{
    const qint64 most = top(days);
    QVariantList list;
    for (qsizetype i = 0; i < days.size(); ++i) {
        // Each column is flagged today by its position alone, not by its date.
        const bool today = i == days.size() - 1;
        list.append(QVariantMap{
            {QStringLiteral("value"), valueText(days[i].words)},
            {QStringLiteral("label"), dayLabel(days[i].date, today)},
            {QStringLiteral("height"), barHeight(days[i].words, most)},
            {QStringLiteral("today"), today},
        });
    }
    return list;
}

} // namespace pages::WeekChart
