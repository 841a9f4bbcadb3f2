#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pages {

struct Report;

// The rules of the report's bar chart: which bucket is the current one, how high each bar
// is, what the caption and the axis say. The view only draws what these give.
namespace ReportChart {

// How one bucket is drawn.
enum class BarShape {
    None, // a bucket still ahead of the report's `now`: nothing
    Line, // nothing saved: a thin capsule 2 high
    Bar, // a bar with rounded top corners
};

// The bucket holding the report's `now`, for the current period only; none in past periods.
std::optional<qsizetype> currentIndex(const Report &report);
// Saved minutes of each bucket.
QList<double> values(const Report &report);
// The tallest value, never below 0.0001 so every height stays finite.
double top(const QList<double> &values);
// Height of a bar of `value` in an area `height` high: 0 for nothing, at least 3 otherwise.
double barHeight(double value, double top, double height);
BarShape shape(const Report &report, qsizetype index, double value);
// The gradient goes to the bucket under the pointer, or to the current one when none is.
bool highlighted(qsizetype index, std::optional<qsizetype> hovered, std::optional<qsizetype> current);
// Space between the columns: 18 for weeks, 10 for years, 4 for days and months.
double spacing(const Report &report);
// Widest a column may be: 56 for weeks, no limit (none) otherwise.
std::optional<double> maxColumnWidth(const Report &report);
// What the hover may point at: nothing for a bucket still ahead.
std::optional<qsizetype> hoverTarget(const Report &report, qsizetype index);

// The line over the bars: what the hovered bucket holds, or what the chart shows.
QString caption(const Report &report, std::optional<qsizetype> hovered);
QString axisLabel(const Report &report, qsizetype index);

} // namespace ReportChart

} // namespace pages
