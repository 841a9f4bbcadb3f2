/*
 * Turns a Report into what the bar chart draws: saved minutes per bucket, bar heights scaled to
 * the tallest value, a shape per bucket, the highlighted bucket, spacing and column width per
 * period, and the caption and axis texts. A bucket whose start lies after the report's now is a
 * future one: it gets no bar and cannot be hovered. A current bucket exists only when the offset
 * is 0.
 */
#include "pages/report_chart.h"

#include "pages/report_model.h"
#include "pages/report_text.h"

#include <algorithm>

namespace pages::ReportChart {

namespace {

using hub::ReportPeriod;

bool future(const Report &report, qsizetype index)
{
    return report.bucketStarts[index] > report.now;
}

QString bucketLabel(const Report &report, qsizetype index)
{
    const QDateTime &start = report.bucketStarts[index];
    switch (report.period) {
    case ReportPeriod::Day:
        return ReportText::hours(start);
    case ReportPeriod::Week:
    case ReportPeriod::Month:
        return ReportText::longDay(start, false, report.now);
    case ReportPeriod::Year:
        return ReportText::capitalised(ReportText::format(start, QStringLiteral("MMMM yyyy")));
    }
    return {};
}

} // namespace

std::optional<qsizetype> currentIndex(const Report &report)
{
    if (report.offset != 0 || report.bucketStarts.isEmpty())
        return std::nullopt;
    std::optional<qsizetype> current;
    // Keeps the last bucket whose start is not after now. With hourly starts and now at 14:30,
    // this is index 14.
    for (qsizetype i = 0; i < report.bucketStarts.size(); ++i) {
        if (!(report.bucketStarts[i] > report.now))
            current = i;
    }
    return current;
}

QList<double> values(const Report &report)
{
    QList<double> out;
    out.reserve(report.buckets.size());
    for (const Tally &tally : report.buckets)
        out.append(savedMinutes(tally));
    return out;
}

double top(const QList<double> &values)
{
    double best = 0.0001;
    for (double v : values)
        best = std::max(best, v);
    return best;
}

double barHeight(double value, double top, double height)
{
    // The negated test also sends NaN and negatives to 0. With value 1, top 60 and height 120, the
    // scaled height is 2, which is raised to 3.
    if (!(value > 0))
        return 0;
    return std::max(3.0, value / top * height);
}

BarShape shape(const Report &report, qsizetype index, double value)
{
    if (future(report, index))
        return BarShape::None;
    return value > 0 ? BarShape::Bar : BarShape::Line;
}

bool highlighted(qsizetype index, std::optional<qsizetype> hovered, std::optional<qsizetype> current)
{
    // A hovered bucket wins even when it is another one, so the current bucket loses its highlight
    // while something else is hovered.
    if (hovered)
        return *hovered == index;
    return current && *current == index;
}

double spacing(const Report &report)
{
    switch (report.period) {
    case ReportPeriod::Week:
        return 18;
    case ReportPeriod::Year:
        return 10;
    case ReportPeriod::Day:
    case ReportPeriod::Month:
        return 4;
    }
    return 4;
}

std::optional<double> maxColumnWidth(const Report &report)
{
    if (report.period == ReportPeriod::Week)
        return 56.0;
    return std::nullopt;
}

std::optional<qsizetype> hoverTarget(const Report &report, qsizetype index)
{
    if (index < 0 || index >= report.bucketStarts.size() || future(report, index))
        return std::nullopt;
    return index;
}

QString caption(const Report &report, std::optional<qsizetype> hovered)
{
    // An index outside buckets falls through to the period's general caption.
    if (hovered && *hovered >= 0 && *hovered < report.buckets.size()) {
        const Tally &tally = report.buckets[*hovered];
        QString text = bucketLabel(report, *hovered);
        if (tally.count < 1)
            return text + QStringLiteral(" · aucune dictée");
        // Words take the plural only above 1, so 0 and 1 read "mot".
        return text + QStringLiteral(" · ") + ReportText::saved(savedMinutes(tally)) + QStringLiteral(" · ")
            + ReportText::number(tally.words)
            + (tally.words > 1 ? QStringLiteral(" mots") : QStringLiteral(" mot"));
    }
    switch (report.period) {
    case ReportPeriod::Day:
        return QStringLiteral("Temps gagné heure par heure");
    case ReportPeriod::Week:
    case ReportPeriod::Month:
        return QStringLiteral("Temps gagné jour par jour");
    case ReportPeriod::Year:
        return QStringLiteral("Temps gagné mois par mois");
    }
    return {};
}

QString axisLabel(const Report &report, qsizetype index)
{
    if (index < 0 || index >= report.bucketStarts.size())
        return {};
    const QDateTime &start = report.bucketStarts[index];
    switch (report.period) {
    case ReportPeriod::Day:
        // The hour comes from the index, not from the start. Only 0 h, 6 h, 12 h and 18 h are
        // labelled.
        return index % 6 == 0 ? QString::number(index) + QStringLiteral(" h") : QString();
    case ReportPeriod::Week: {
        if (currentIndex(report) == index)
            return QStringLiteral("Auj.");
        QString name = ReportText::format(start, QStringLiteral("EEE"));
        // Removes any dots from the short day name before capitalising it.
        name.remove(u'.');
        return ReportText::capitalised(name);
    }
    case ReportPeriod::Month:
        // Labels days 1, 8, 15, 22 and 29, which are indices 0, 7, 14, 21 and 28.
        return index % 7 == 0 ? QString::number(index + 1) : QString();
    case ReportPeriod::Year:
        return ReportText::capitalised(ReportText::format(start, QStringLiteral("MMM")));
    }
    return {};
}

} // namespace pages::ReportChart
