#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// One hour of one day, as exchanged with the user's other computers.
struct HourCount {
    qint64 m = 0; // words
    qint64 d = 0; // dictations
    qint64 s = 0; // whole seconds spoken

    friend bool operator==(const HourCount &, const HourCount &) = default;
};

// One day in compact form: what is uploaded for each local day and what the other
// computers' rows carry.
struct DayNumbers {
    qint64 mots = 0;
    qint64 dictees = 0;
    qint64 secondes = 0;
    QMap<QString, HourCount> heures; // "0" … "23"

    friend bool operator==(const DayNumbers &, const DayNumbers &) = default;

    // Its own JSON form: "mots", "dictees", "secondes", "heures", all required.
    QJsonObject toJson() const;
    static std::optional<DayNumbers> fromJson(const QJsonObject &object);
};

namespace day_numbers {

// Reads a number the lenient way: integers unchanged, fractions rounded half away from
// zero, anything else (missing, null, text, Boolean, out of range) 0.
qint64 lenientInteger(const QJsonValue &value);

// Rounds seconds to whole seconds, halves away from zero; 0 when out of range.
qint64 roundSeconds(double seconds);

// Reads an hour key as a decimal integer with an optional sign; nothing otherwise.
std::optional<int> hourNumber(QStringView key);

QJsonObject hourToJson(const HourCount &hour);
HourCount hourFromJson(const QJsonObject &object);

} // namespace day_numbers
