/*
 * Converts one day's counts to and from JSON at two levels of strictness. DayNumbers::fromJson
 * rejects the whole day when any count is missing or not an exact integer. The day_numbers helpers
 * read an hour's counts leniently instead, rounding fractions and turning anything unusable into
 * 0. roundSeconds is the shared rounding, and hourNumber parses an hour key made of an optional
 * sign and digits, capping its magnitude at 1000.
 */
#include "store/day_numbers.h"

#include <QJsonValue>

#include <cmath>

namespace day_numbers {

namespace {

// Largest magnitude a double may have and still convert to qint64 safely.
constexpr double int64Limit = 9.2e18;

} // namespace

qint64 lenientInteger(const QJsonValue &value)
{
    // Missing, null, text, Boolean, array and object values all give 0.
    if (!value.isDouble())
        return 0;
    // toInteger returns its default when the value is not an exact integer, so reading it with two
    // defaults separates a real integer from the fallback, even 0 or 1. For example, 7 gives 7
    // both times, while 3.5 gives 0 and 1 and goes on to be rounded to 4.
    const qint64 integer = value.toInteger(0);
    if (integer == value.toInteger(1))
        return integer;
    return roundSeconds(value.toDouble());
}

qint64 roundSeconds(double seconds)
{
    // For example, 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(seconds); // halves away from zero
    // 9.2e18 lies below 2^63 (about 9.22e18), so the cast cannot overflow; NaN and infinity also
    // give 0.
    if (!std::isfinite(rounded) || std::fabs(rounded) > int64Limit)
        return 0;
    return static_cast<qint64>(rounded);
}

std::optional<int> hourNumber(QStringView key)
{
    qsizetype i = 0;
    bool negative = false;
    if (!key.isEmpty() && (key[0] == u'+' || key[0] == u'-')) {
        negative = key[0] == u'-';
        i = 1;
    }
    // An empty key or a lone sign gives nothing.
    if (i == key.size())
        return std::nullopt;
    int value = 0;
    for (; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Any value past 1000 is out of the hours' range; stop growing it there.
        value = std::min(value * 10 + (c.unicode() - u'0'), 1000);
    }
    // For example, "-07" gives -7, "+3" gives 3, and "12345" gives 1000.
    return negative ? -value : value;
}

QJsonObject hourToJson(const HourCount &hour)
{
    // The short keys m, d and s are the hour's exchanged form, and hourFromJson reads them back.
    return QJsonObject{
        {QStringLiteral("m"), hour.m}, {QStringLiteral("d"), hour.d}, {QStringLiteral("s"), hour.s}};
}

HourCount hourFromJson(const QJsonObject &object)
{
    return HourCount{lenientInteger(object.value(QLatin1StringView("m"))),
        lenientInteger(object.value(QLatin1StringView("d"))),
        lenientInteger(object.value(QLatin1StringView("s")))};
}

} // namespace day_numbers

namespace {

bool strictInteger(const QJsonObject &object, QLatin1StringView key, qint64 &out)
{
    const QJsonValue value = object.value(key);
    const qint64 integer = value.toInteger(0);
    // A missing key reads as undefined, which fails isDouble; on failure, out keeps its previous
    // value.
    if (!value.isDouble() || integer != value.toInteger(1))
        return false;
    out = integer;
    return true;
}

} // namespace

QJsonObject DayNumbers::toJson() const
{
    QJsonObject hours;
    for (auto it = heures.cbegin(); it != heures.cend(); ++it)
        hours.insert(it.key(), day_numbers::hourToJson(it.value()));
    // The key names are the exchanged form and must match the ones fromJson reads.
    return QJsonObject{{QStringLiteral("mots"), mots}, {QStringLiteral("dictees"), dictees},
        {QStringLiteral("secondes"), secondes}, {QStringLiteral("heures"), hours}};
}

std::optional<DayNumbers> DayNumbers::fromJson(const QJsonObject &object)
{
    DayNumbers numbers;
    // A single missing or fractional count rejects the whole day; nothing is defaulted.
    if (!strictInteger(object, QLatin1StringView("mots"), numbers.mots)
        || !strictInteger(object, QLatin1StringView("dictees"), numbers.dictees)
        || !strictInteger(object, QLatin1StringView("secondes"), numbers.secondes))
        return std::nullopt;
    const QJsonValue hours = object.value(QLatin1StringView("heures"));
    if (!hours.isObject())
        return std::nullopt;
    const QJsonObject hourObject = hours.toObject();
    // Each hour must be an object with three integer counts, and one bad hour rejects the day. The
    // keys themselves are not checked here, so any string key is kept.
    for (auto it = hourObject.begin(); it != hourObject.end(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject h = it.value().toObject();
        HourCount hour;
        if (!strictInteger(h, QLatin1StringView("m"), hour.m)
            || !strictInteger(h, QLatin1StringView("d"), hour.d)
            || !strictInteger(h, QLatin1StringView("s"), hour.s))
            return std::nullopt;
        numbers.heures.insert(it.key(), hour);
    }
    return numbers;
}
