// JSON form of a Dictation as stored in "history.json".
#include "store/dictation.h"

#include "store/record_id.h"
#include "store/reference_time.h"
#include "store/snippet.h"

#include <cmath>

namespace {

// Keys of the record, exactly the field names.
const QString kId = QStringLiteral("id");
const QString kDate = QStringLiteral("date");
const QString kText = QStringLiteral("text");
const QString kRaw = QStringLiteral("raw");
const QString kSeconds = QStringLiteral("seconds");
const QString kAppName = QStringLiteral("appName");
const QString kAppPath = QStringLiteral("appPath");
const QString kStatus = QStringLiteral("status");
const QString kFailure = QStringLiteral("failure");
const QString kAudio = QStringLiteral("audio");
const QString kTranslated = QStringLiteral("translated");
const QString kNote = QStringLiteral("note");
const QString kTransform = QStringLiteral("transform");
const QString kRecovered = QStringLiteral("recovered");
const QString kMigrated = QStringLiteral("migrated");
const QString kLocalCause = QStringLiteral("localCause");

std::optional<QUuid> parseUuid(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return parseRecordId(value.toString());
}

// Reads an optional key: absent or null gives an empty optional in `out`; a value of the
// wrong kind makes the record undecodable (returns false).
bool optionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool optionalBool(const QJsonObject &object, const QString &key, std::optional<bool> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

// Reads a flag this application adds to the record: the record's format does not list it, so a
// value of another kind (a hand edit) reads as absent rather than costing a record that reads.
std::optional<bool> ownFlag(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

bool optionalDate(const QJsonObject &object, const QString &key, std::optional<QDateTime> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = reference_time::fromSeconds(value.toDouble());
    return out->isValid();
}

// JSON has no number that is not finite (it would be written as null, which the record's reader
// refuses): a length that is not a number or infinite is no length known.
double storableLength(double seconds)
{
    return std::isfinite(seconds) ? seconds : 0;
}

} // namespace

// Everything written here reads back as written: one value the reader refuses would cost the
// whole record at the next launch.
QJsonObject Dictation::toJson() const
{
    QJsonObject object{
        {kId, uuidText(id)},
        {kDate, reference_time::storableSeconds(date)},
        {kText, text},
        {kRaw, raw},
        {kSeconds, storableLength(seconds)},
        {kAppName, appName},
        {kAppPath, appPath},
    };
    const auto putText = [&object](const QString &key, const std::optional<QString> &value) {
        if (value)
            object.insert(key, *value);
    };
    putText(kStatus, status);
    putText(kFailure, failure);
    if (localCause)
        object.insert(kLocalCause, *localCause);
    putText(kAudio, audio);
    putText(kTranslated, translated);
    if (note)
        object.insert(kNote, *note);
    putText(kTransform, transform);
    if (recovered)
        object.insert(kRecovered, reference_time::storableSeconds(*recovered));
    if (migrated)
        object.insert(kMigrated, *migrated);
    return object;
}

std::optional<Dictation> Dictation::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = parseUuid(object.value(kId));
    const QJsonValue date = object.value(kDate);
    const QJsonValue seconds = object.value(kSeconds);
    if (!id || !date.isDouble() || !seconds.isDouble())
        return std::nullopt;
    for (const QString &key : {kText, kRaw, kAppName, kAppPath}) {
        if (!object.value(key).isString())
            return std::nullopt;
    }
    Dictation d;
    d.id = *id;
    d.date = reference_time::fromSeconds(date.toDouble());
    if (!d.date.isValid())
        return std::nullopt;
    d.text = object.value(kText).toString();
    d.raw = object.value(kRaw).toString();
    d.seconds = seconds.toDouble();
    d.appName = object.value(kAppName).toString();
    d.appPath = object.value(kAppPath).toString();
    const bool optionalsDecode = optionalText(object, kStatus, d.status)
        && optionalText(object, kFailure, d.failure) && optionalText(object, kAudio, d.audio)
        && optionalText(object, kTranslated, d.translated) && optionalBool(object, kNote, d.note)
        && optionalText(object, kTransform, d.transform) && optionalDate(object, kRecovered, d.recovered)
        && optionalBool(object, kMigrated, d.migrated);
    if (!optionalsDecode)
        return std::nullopt;
    d.localCause = ownFlag(object, kLocalCause);
    return d;
}
