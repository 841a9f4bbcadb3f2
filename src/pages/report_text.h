#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <utility>

namespace pages {

struct Report;

// The French texts of the reports: numbers, durations, time saved, dates and titles.
// Pure functions of their arguments; dates are taken apart on the shared calendar and
// written in French in the current time zone. The home page and the hub's today card use
// number() for their figures too.
namespace ReportText {

// The French locale of every text, made once.
const QLocale &fr();

// A whole number with French digit grouping: 1234 → "1 234" (U+202F between the groups).
QString number(qint64 n);
// A duration of `minutes`: "45 s", "12 min", "1 h", "1 h 05", "0 min" under half a second.
QString duration(double minutes);
// The duration followed by "gagnée" or "gagnées", agreeing with the amount.
QString saved(double minutes);
// `moment` written with a Unicode date pattern ("EEEE", "EEE", "MMMM", "MMM", "MMMM yyyy",
// "yyyy", …) in French and the current time zone: month and day names in lower case.
QString format(const QDateTime &moment, const QString &pattern);
// "Lundi 3 février 2025": the year shown when asked, or when `moment` is not in the year of
// `today`.
QString longDay(const QDateTime &moment, bool year, const QDateTime &today);
// "Du 3 au 9 février 2025", "Du 27 janvier au 2 février 2025", "Du 30 décembre 2024 au …".
QString range(const QDateTime &first, const QDateTime &last);
// "De 9 h à 10 h".
QString hours(const QDateTime &moment);
// Title and subtitle of a report: ("Cette semaine", "Du 3 au 9 février 2025"), … .
std::pair<QString, QString> title(const Report &report);

// The day of the month as written in a date: "1er" for the first, plain digits otherwise.
QString dayNumber(const QDateTime &moment);
// Upper-cases the first character.
QString capitalised(const QString &text);
// Lower-cases the first character.
QString uncapitalised(const QString &text);

} // namespace ReportText

// The minute rule of the large figures: "59 min", then "1 h 00", "2 h 05": whole hours keep
// their minutes. Plain digits, no grouping.
namespace HomeText {
QString time(qint64 minutes);
} // namespace HomeText

// The two figures the report page writes its own way.
namespace ReportPage {
// The headline: seconds under a minute ("30 s"), then the minute rule ("1 h 00").
QString big(double minutes);
// Time spoken, from seconds: "42 s", then the minute rule of the rounded minutes.
QString speak(double seconds);
} // namespace ReportPage

} // namespace pages
