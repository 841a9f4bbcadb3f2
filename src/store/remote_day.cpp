/*
 * Converts the rows of another computer's days between JSON and RemoteDay, one at a time or as a
 * whole array. fromJson takes any object with a string "jour", reads the counts leniently and
 * floors them at zero. listFromJson fails as a whole when any element is unusable, and listToJson
 * writes the rows back compactly, in order. The optional "maj" is written only when present and
 * read only when it is a string, so a row survives a round trip unchanged.
 */
#include "store/remote_day.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using day_numbers::lenientInteger;

QJsonObject RemoteDay::toJson() const
{
    QJsonObject hours;
    for (auto it = numbers.heures.cbegin(); it != numbers.heures.cend(); ++it)
        hours.insert(it.key(), day_numbers::hourToJson(it.value()));
    QJsonObject object{{QStringLiteral("jour"), jour}, {QStringLiteral("device_hash"), device},
        {QStringLiteral("mots"), numbers.mots}, {QStringLiteral("dictees"), numbers.dictees},
        {QStringLiteral("secondes"), numbers.secondes}, {QStringLiteral("heures"), hours}};
    // An absent "maj" is left out rather than written as null, so a row read without a string
    // "maj" is written back without one.
    if (maj)
        object.insert(QStringLiteral("maj"), *maj);
    return object;
}

std::optional<RemoteDay> RemoteDay::fromJson(const QJsonObject &object)
{
    const QJsonValue jour = object.value(QLatin1StringView("jour"));
    if (!jour.isString())
        return std::nullopt;
    RemoteDay row;
    row.jour = jour.toString();
    // A missing or non-string device hash reads as an empty string.
    row.device = object.value(QLatin1StringView("device_hash")).toString();
    // lenientInteger's result is floored at zero, so a count of -5 is stored as 0.
    row.numbers.mots = std::max<qint64>(lenientInteger(object.value(QLatin1StringView("mots"))), 0);
    row.numbers.dictees = std::max<qint64>(lenientInteger(object.value(QLatin1StringView("dictees"))), 0);
    row.numbers.secondes = std::max<qint64>(lenientInteger(object.value(QLatin1StringView("secondes"))), 0);

    // One hour that is not an object makes the whole map empty, as a failed decoding would.
    const QJsonObject hours = object.value(QLatin1StringView("heures")).toObject();
    // A missing or non-object "heures" gives an empty object here, so the loop does nothing and
    // the hour map stays empty.
    for (auto it = hours.begin(); it != hours.end(); ++it) {
        if (!it.value().isObject()) {
            row.numbers.heures.clear();
            break;
        }
        row.numbers.heures.insert(it.key(), day_numbers::hourFromJson(it.value().toObject()));
    }

    const QJsonValue maj = object.value(QLatin1StringView("maj"));
    if (maj.isString())
        row.maj = maj.toString();
    return row;
}

std::optional<QList<RemoteDay>> RemoteDay::listFromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse error or a top-level object gives nothing at all, not an empty list, so the caller
    // can tell unreadable data from an empty answer.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<RemoteDay> rows;
    const QJsonArray array = document.array();
    rows.reserve(array.size());
    for (const QJsonValue value : array) {
        // One bad element rejects the whole list, not just that row.
        if (!value.isObject())
            return std::nullopt;
        auto row = fromJson(value.toObject());
        if (!row)
            return std::nullopt;
        rows.append(std::move(*row));
    }
    return rows;
}

QByteArray RemoteDay::listToJson(const QList<RemoteDay> &rows)
{
    QJsonArray array;
    for (const RemoteDay &row : rows)
        array.append(row.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
