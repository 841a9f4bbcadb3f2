#pragma once

#include "store/history_figures.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace pages::WeekChart {

// Height of the busiest day's bar, of a day without words, and of every bar before the
// chart has grown.
constexpr double fullHeight = 148;
constexpr double minimumHeight = 5;
constexpr double seedHeight = 3;

// The largest word count of `days`, at least 1 (1 for no day).
qint64 top(const QList<history_figures::DayWords> &days);
// A grown bar: words scaled to the busiest day, never below the minimum.
double barHeight(qint64 words, qint64 top);
// The figure over a bar: grouped digits, empty for a day without words.
QString valueText(qint64 words);
// "Auj." for today, else the French short weekday capitalised: "Lun.", "Mar.", … .
QString dayLabel(const QDateTime &day, bool today);

// One column per day, oldest first, the last being today: objects with `value`, `label`,
// `height` (grown) and `today`, for the chart view.
QVariantList columns(const QList<history_figures::DayWords> &days);

} // namespace pages::WeekChart
