#pragma once

#include "store/day_numbers.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One day of another of the user's computers, in the backend's row format. Its JSON is
// flat: "jour", "device_hash", "mots", "dictees", "secondes", "heures", "maj".
struct RemoteDay {
    QString jour; // day key, "yyyy-MM-dd"
    QString device; // the other computer's device hash; empty when the row has none
    DayNumbers numbers;
    std::optional<QString> maj; // when the backend last updated the row, kept as received

    friend bool operator==(const RemoteDay &, const RemoteDay &) = default;

    QJsonObject toJson() const;
    // Nothing when "jour" is missing or not a string; everything else is read leniently.
    static std::optional<RemoteDay> fromJson(const QJsonObject &object);

    // A JSON array of rows (the backend's answer, the file of other computers' days).
    // Nothing when it is not an array of objects or any row lacks its "jour".
    static std::optional<QList<RemoteDay>> listFromJson(const QByteArray &bytes);
    static QByteArray listToJson(const QList<RemoteDay> &rows);
};
