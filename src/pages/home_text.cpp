/*
 * Turns minutes and word counts into the French texts of the home header, and picks the greeting
 * by local hour.
 */
#include "pages/home_text.h"

#include <algorithm>
#include <cmath>

namespace pages {

namespace HomeText {

QString days(qint64 minutes)
{
    // Minutes become hours and then seven-hour days: 630 minutes give 1.5 days and print "1,5
    // journée", while 840 give "2 journées".
    const double d = double(minutes) / 60.0 / 7.0;
    const double v = std::round(2 * d) * 0.5; // halves away from zero
    QString text;
    // After rounding to halves, a fraction can only be .5; it is printed with a decimal comma.
    if (v != std::trunc(v))
        text = QString::asprintf("%.1f", v).replace(u'.', u',');
    else
        text = QString::number(qint64(std::clamp(v, -9.2e18, 9.2e18)));
    return text + (v >= 2 ? QStringLiteral(" journées") : QStringLiteral(" journée"));
}

QString pages(qint64 words)
{
    // 375 words give 1.5, which rounds to 2, so the text reads "2 pages"; 0 words read "0 page".
    const qint64 p = qint64(std::round(double(words) / 250.0));
    return ReportText::number(p) + (p > 1 ? QStringLiteral(" pages") : QStringLiteral(" page"));
}

} // namespace HomeText

namespace HomePage {

QString greeting(const QDateTime &now, const QString &displayName)
{
    const QString word
        = now.toLocalTime().time().hour() < 18 ? QStringLiteral("Bonjour") : QStringLiteral("Bonsoir");
    return displayName.isEmpty() ? word : word + u' ' + displayName;
}

} // namespace HomePage

} // namespace pages
