/*
 * Turns the store's shown statistics into everything the report page binds to. Setting the store,
 * period or offset calls rebuild, which recomputes the Report value and its title and subtitle,
 * clears the hover when the period or offset changed, and emits reportChanged and captionChanged
 * so that every bound property is read again. The getters then format from report_ on demand
 * through ReportText, ReportPage and ReportChart. Each rebuild also arms a timer for the next full
 * hour, and a counter lets only the latest timer rebuild. The hover lives in hovered_ and is moved
 * by enter and leave; only caption and highlighted read it.
 */
#include "pages/report_figures.h"

#include "look/kit_rules.h"
#include "pages/report_chart.h"
#include "pages/report_period_names.h"
#include "pages/report_text.h"
#include "platform/clock.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QTimeZone>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace pages {

using hub::ReportPeriod;

// Builds a report at once, with no store: an empty Stats as of the system clock, so QML reads
// valid values before any property is set.
ReportFigures::ReportFigures(QObject *parent)
    : QObject(parent)
{
    // The empty state names the dictation keys: follow them while the page lives.
    connect(&Prefs::d(), &store::Defaults::changed, this, [this](const QString &key) {
        // Only the hotkeys key matters, because emptyHint writes the hotkey hint. Emitting
        // reportChanged makes it be read again without rebuilding the report.
        if (key == QStringLiteral("hotkeys"))
            Q_EMIT reportChanged();
    });
    rebuild();
}

void ReportFigures::setStore(Store *store)
{
    if (store_ == store)
        return;
    // Drops every connection from the old store to this object, so its signals stop rebuilding
    // this report.
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) {
        connect(store_, &Store::statsChanged, this, &ReportFigures::rebuild);
        connect(store_, &Store::othersChanged, this, &ReportFigures::rebuild);
    }
    // The rebuild comes before storeChanged, so handlers of that signal already read the new
    // store's report.
    rebuild();
    Q_EMIT storeChanged();
}

void ReportFigures::setPeriod(const QVariant &period)
{
    if (period_ == period)
        return;
    period_ = period;
    rebuild();
    Q_EMIT periodChanged();
}

void ReportFigures::setOffset(int offset)
{
    if (offset_ == offset)
        return;
    offset_ = offset;
    rebuild();
    Q_EMIT offsetChanged();
}

// Undefined or null gives the week. A number counts only when it equals one of the enum values;
// any other number falls through to its text, which periodFromRaw rejects, so it also gives the
// week.
ReportPeriod ReportFigures::kind() const
{
    if (!period_.isValid() || period_.isNull())
        return ReportPeriod::Week;
    bool ok = false;
    const int value = period_.toInt(&ok);
    if (ok) {
        for (ReportPeriod p : allPeriods()) {
            if (int(p) == value)
                return p;
        }
    }
    return periodFromRaw(period_.toString()).value_or(ReportPeriod::Week);
}

void ReportFigures::rebuild()
{
    // The report is "as of now": a page left open moves on to the next hour (the day
    // report's current hour) and past midnight (the new current day) without waiting for
    // the store to change.
    scheduleNextHour();

    // Uses the store's clock when a store is set, and otherwise the system clock in local time;
    // scheduleNextHour reads from the same source.
    const QDateTime now = store_ ? store_->now() : platform::Clock::system().now().toLocalTime();
    report_ = store_ ? Report(store_->shown(), kind(), offset_, now) : Report(Stats{}, kind(), offset_, now);
    std::tie(title_, subtitle_) = ReportText::title(report_);
    // New numbers keep the column under the pointer; another period or offset has other
    // columns, so the hover starts again.
    const QString key = countKey();
    // For example, hovering a column of the current week and then stepping to offset -1 turns
    // "week0" into "week-1" and clears the hover, while a statistics change keeps "week0" and the
    // hover.
    if (key != shownKey_ && hovered_ >= 0) {
        hovered_ = -1;
        Q_EMIT hoveredChanged();
    }
    shownKey_ = key;
    // caption reads report_ as well as hovered_, so it is signalled together with the report.
    Q_EMIT reportChanged();
    Q_EMIT captionChanged();
}

QString ReportFigures::periodKey() const
{
    return rawValue(report_.period);
}

QVariantList ReportFigures::periodOptions()
{
    // The values are the text forms rawValue writes, so periodOf turns a picked option back into a
    // period.
    return look::Kit::options(
        {{QStringLiteral("day"), QStringLiteral("Jour")}, {QStringLiteral("week"), QStringLiteral("Semaine")},
            {QStringLiteral("month"), QStringLiteral("Mois")},
            {QStringLiteral("year"), QString::fromUtf8("Année")}});
}

QString ReportFigures::emptyTitle() const
{
    // Offset 0 is the period still under way ("not yet"); any other offset is a finished one
    // ("none").
    const bool current = report_.offset == 0;
    switch (report_.period) {
    case ReportPeriod::Day:
        return current ? QStringLiteral("Pas encore de dictée aujourd'hui")
                       : QString::fromUtf8("Aucune dictée ce jour-là");
    case ReportPeriod::Week:
        return current ? QStringLiteral("Pas encore de dictée cette semaine")
                       : QString::fromUtf8("Aucune dictée cette semaine-là");
    case ReportPeriod::Month:
        return current ? QStringLiteral("Pas encore de dictée ce mois-ci")
                       : QString::fromUtf8("Aucune dictée ce mois-là");
    case ReportPeriod::Year:
        return current ? QString::fromUtf8("Pas encore de dictée cette année")
                       : QString::fromUtf8("Aucune dictée cette année-là");
    }
    return {};
}

QString ReportFigures::emptyHint() const
{
    if (report_.offset != 0)
        return QString::fromUtf8("Choisis une autre période pour voir ton temps gagné.");
    // This text names the dictation keys, which is why the constructor follows the hotkeys
    // preference.
    return QStringLiteral("Maintiens ") + Prefs::hotkeyHint()
        + QString::fromUtf8(", parle, relâche. Nimbo compte le temps gagné pour toi.");
}

QString ReportFigures::countKey() const
{
    // Period text followed by offset, for example "month-2" two months back or "day0" for today;
    // new numbers leave it unchanged.
    return periodKey() + QString::number(report_.offset);
}

QString ReportFigures::headline(double progress, double minutes) const
{
    // The clamp stops an overshooting animation from showing more than `minutes`. For example,
    // progress 0.5 of 12 minutes writes big(6), which is "6 min".
    return ReportPage::big(std::clamp(progress, 0.0, 1.0) * minutes);
}

QString ReportFigures::headlineTail() const
{
    const QString figure = ReportPage::big(savedMinutes(report_.total));
    // Agreement follows the final figure. "0 s", "1 min" and "1 h 05" start with 0 or 1 and a
    // space, so they are singular; "10 min" is not, because its second character is a digit.
    const bool singular = figure.startsWith(QStringLiteral("1 ")) || figure.startsWith(QStringLiteral("0 "));
    return (singular ? QString::fromUtf8("gagnée ") : QString::fromUtf8("gagnées "))
        + ReportText::uncapitalised(title_);
}

qint64 ReportFigures::speed(const Tally &tally)
{
    // Zero and negative seconds give 0. Otherwise, for example, 300 timed words over 240 s is 300
    // / 4 = 75 words a minute, and the clamp keeps the cast within qint64.
    if (!(tally.timedSecs > 0))
        return 0;
    return qint64(
        std::clamp(std::trunc(double(tally.timedWords) / (tally.timedSecs / 60.0)), -9.2e18, 9.2e18));
}

QVariantList ReportFigures::totals() const
{
    const Tally &t = report_.total;
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    return {row(QString::fromUtf8("Mots dictés"), ReportText::number(t.words)),
        row(QString::fromUtf8("Dictées"), ReportText::number(t.count)),
        row(QStringLiteral("Temps de parole"), ReportPage::speak(t.speak)),
        row(QStringLiteral("Vitesse"), QString::number(speed(t)) + QStringLiteral(" mots/min"))};
}

QVariantList ReportFigures::bars() const
{
    const QList<double> values = ReportChart::values(report_);
    const double top = ReportChart::top(values);
    // `current` is true only at the index currentIndex returns; an empty optional compares unequal
    // to every index, so no column is marked.
    const std::optional<qsizetype> current = ReportChart::currentIndex(report_);
    QVariantList list;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QString shape;
        switch (ReportChart::shape(report_, i, values[i])) {
        case ReportChart::BarShape::None:
            shape = QStringLiteral("none");
            break;
        case ReportChart::BarShape::Line:
            shape = QStringLiteral("line");
            break;
        case ReportChart::BarShape::Bar:
            shape = QStringLiteral("bar");
            break;
        }
        list.append(QVariantMap{
            {QStringLiteral("height"), ReportChart::barHeight(values[i], top, chartHeight)},
            {QStringLiteral("shape"), shape},
            {QStringLiteral("axis"), ReportChart::axisLabel(report_, i)},
            {QStringLiteral("current"), current == i},
        });
    }
    return list;
}

double ReportFigures::spacing() const
{
    return ReportChart::spacing(report_);
}

double ReportFigures::maxColumnWidth() const
{
    return ReportChart::maxColumnWidth(report_).value_or(0);
}

QString ReportFigures::caption() const
{
    // Any negative hover is passed on as no hover.
    return ReportChart::caption(report_, hovered_ < 0 ? std::nullopt : std::optional<qsizetype>(hovered_));
}

bool ReportFigures::highlighted(int index, int hovered) const
{
    // Takes the hover as an argument, so a QML binding that passes `figures.hovered` is evaluated
    // again when it changes.
    return ReportChart::highlighted(index, hovered < 0 ? std::nullopt : std::optional<qsizetype>(hovered),
        ReportChart::currentIndex(report_));
}

void ReportFigures::setHovered(int index)
{
    if (hovered_ == index)
        return;
    hovered_ = index;
    Q_EMIT hoveredChanged();
    Q_EMIT captionChanged();
}

void ReportFigures::enter(int index)
{
    // hoverTarget may map the entered column to another one; a column with no target clears the
    // hover.
    const std::optional<qsizetype> target = ReportChart::hoverTarget(report_, index);
    setHovered(target ? int(*target) : -1);
}

void ReportFigures::leave(int index)
{
    // Only the column holding the hover clears it. A leave from the previous column that arrives
    // after the next column's enter keeps the new hover.
    if (hovered_ == index)
        setHovered(-1);
}

int ReportFigures::periodOf(const QString &raw) const
{
    // Unknown text gives the week's value.
    return int(periodFromRaw(raw).value_or(ReportPeriod::Week));
}

void ReportFigures::scheduleNextHour()
{
    const QDateTime now = store_ ? store_->now() : platform::Clock::system().now().toLocalTime();
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0), now.timeZone());
    // A second past the hour, so that the clock read then is on the new side of it.
    const qint64 delay = std::max<qint64>(1000, now.msecsTo(hour.addSecs(3600)) + 1000);
    // Each call bumps wake_, so an earlier timer finds a larger wake_ when it fires and does
    // nothing. Only the newest schedule rebuilds, and that rebuild arms the next one.
    const quint64 wake = ++wake_;
    platform::Timeline::shared().after(std::chrono::milliseconds(delay), this, [this, wake] {
        if (wake == wake_)
            rebuild();
    });
}

} // namespace pages
