/*
 * Validates per-device, per-day usage statistics and keeps them as one JSON array in a private
 * file. `put` checks the upload body and builds a row of known fields only, with each hour trimmed
 * to its counts. Under `lock_` it reads the file, drops that device's earlier row for the day,
 * appends the new row and rewrites the whole file. `others` reads under the same lock. Reads go
 * through `readStoredJson`, so a damaged file reads as empty and is set aside.
 */
#include "localbackend/stats_rows.h"

#include "localbackend/stored_json.h"
#include "platform/private_file.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace localbackend {

namespace {

// The refusal body sent back to the client: "ok" false and a one-word "raison".
QJsonObject refused(const QString &reason)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("raison"), reason}};
}

bool wholeNumber(const QJsonValue &value)
{
    // A value must be a JSON number equal to its integer form and not negative. Thus 3 passes,
    // while 2.5 and -1 fail.
    return value.isDouble() && value.toDouble() == double(value.toInteger()) && value.toInteger() >= 0;
}

// Hour keys "0" to "23", each with whole "m", "d" and "s".
bool validHours(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject hours = value.toObject();
    for (auto it = hours.begin(); it != hours.end(); ++it) {
        bool number = false;
        // Keys such as "24", "-1" or "x" fail. An empty hours object passes.
        const int hour = it.key().toInt(&number);
        if (!number || hour < 0 || hour > 23 || !it.value().isObject())
            return false;
        const QJsonObject counts = it.value().toObject();
        for (const char *key : {"m", "d", "s"}) {
            if (!wholeNumber(counts.value(QLatin1String(key))))
                return false;
        }
    }
    return true;
}

// The hours a row keeps: the three counts of each hour and nothing else of what was sent.
// Whatever more an hour held would be stored deeper than it came (the file nests the row in an
// array): a body nested as deep as the parser allows would then make the whole file, every
// device's days, unreadable at the next read.
QJsonObject storedHours(const QJsonObject &hours)
{
    QJsonObject stored;
    for (auto it = hours.begin(); it != hours.end(); ++it) {
        // Counts are read as integers here only because `validHours` has already checked them.
        const QJsonObject counts = it.value().toObject();
        QJsonObject kept;
        for (const char *key : {"m", "d", "s"})
            kept.insert(QLatin1String(key), counts.value(QLatin1String(key)).toInteger());
        stored.insert(it.key(), kept);
    }
    return stored;
}

} // namespace

StatsRows::StatsRows(QString file, const platform::Clock &clock)
    : file_(std::move(file))
    , clock_(clock)
{
}

QJsonArray StatsRows::load() const
{
    return readStoredJson(file_, JsonShape::Array, clock_).array();
}

QJsonObject StatsRows::put(const QJsonObject &body)
{
    const QString device = body.value(QStringLiteral("p_device_hash")).toString();
    const QString day = body.value(QStringLiteral("p_jour")).toString();
    // Checks run in this order, and only the first failure's reason is returned.
    if (device.isEmpty())
        return refused(QStringLiteral("appareil"));
    // The day must parse as a real calendar date: a month 13 or a 30th of February fails.
    if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid())
        return refused(QStringLiteral("jour"));
    for (const char *key : {"p_mots", "p_dictees", "p_secondes"}) {
        if (!wholeNumber(body.value(QLatin1String(key))))
            return refused(QStringLiteral("quantite"));
    }
    if (!validHours(body.value(QStringLiteral("p_heures"))))
        return refused(QStringLiteral("heures"));

    // "maj" records the server's time of storage in UTC ISO form, not anything the client sent.
    const QJsonObject row{{QStringLiteral("jour"), day}, {QStringLiteral("device_hash"), device},
        {QStringLiteral("mots"), body.value(QStringLiteral("p_mots")).toInteger()},
        {QStringLiteral("dictees"), body.value(QStringLiteral("p_dictees")).toInteger()},
        {QStringLiteral("secondes"), body.value(QStringLiteral("p_secondes")).toInteger()},
        {QStringLiteral("heures"), storedHours(body.value(QStringLiteral("p_heures")).toObject())},
        {QStringLiteral("maj"), clock_.now().toUTC().toString(Qt::ISODate)}};
    // The lock spans read, edit and write, so two concurrent uploads cannot each rewrite the file
    // without the other's row.
    std::lock_guard guard(lock_);
    QJsonArray rows = load();
    // Walks backwards so that `removeAt` never shifts rows not yet visited; every duplicate for
    // that device and day is removed.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const QJsonObject old = rows.at(i).toObject();
        if (old.value(QStringLiteral("device_hash")).toString() == device
            && old.value(QStringLiteral("jour")).toString() == day)
            rows.removeAt(i);
    }
    rows.append(row);
    // The whole array is rewritten. On failure nothing new is kept and the client gets "stockage".
    if (!platform::writePrivateFile(file_, QJsonDocument(rows).toJson(QJsonDocument::Compact)))
        return refused(QStringLiteral("stockage"));
    return {{QStringLiteral("ok"), true}};
}

QJsonArray StatsRows::others(const QJsonObject &body) const
{
    const QString device = body.value(QStringLiteral("p_device_hash")).toString();
    // Same lock as `put`, so a read never sees a half-written file.
    std::lock_guard guard(lock_);
    QJsonArray mine;
    for (const QJsonValue row : load()) {
        if (row.toObject().value(QStringLiteral("device_hash")).toString() != device)
            mine.append(row);
    }
    return mine;
}

} // namespace localbackend
