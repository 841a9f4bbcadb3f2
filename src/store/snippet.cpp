/*
 * Creates snippets with fresh ids and converts them to and from their stored JSON form. Whole
 * lists go through the shared stored-list decoder and encoder, given Snippet's own per-element
 * functions.
 */
#include "store/snippet.h"

Snippet Snippet::make(QString trigger, QString text)
{
    return Snippet{QUuid::createUuid(), std::move(trigger), std::move(text)};
}

QString uuidText(const QUuid &id)
{
    // Without braces and upper-cased, this is the 36-character form that fromJson accepts back.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject Snippet::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), uuidText(id)}, {QStringLiteral("trigger"), trigger},
        {QStringLiteral("text"), text}};
}

std::optional<Snippet> Snippet::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue trigger = object.value(QStringLiteral("trigger"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    // A json that is not an object gives an empty object whose lookups are all undefined, so the
    // object test can safely come after the lookups.
    if (!json.isObject() || !id.isString() || !trigger.isString() || !text.isString())
        return std::nullopt;
    const QString idText = id.toString();
    const QUuid uuid = QUuid::fromString(idText);
    // QUuid::fromString also takes braced forms; the length check keeps only the bare 36-character
    // one. A string QUuid cannot read gives a null id and is refused.
    if (uuid.isNull() || idText.size() != 36)
        return std::nullopt;
    return Snippet{uuid, trigger.toString(), text.toString()};
}

std::optional<StoredList<Snippet>> Snippet::decodeList(const QByteArray &data)
{
    return decodeStoredList<Snippet>(data, &Snippet::fromJson);
}

QByteArray Snippet::encodeList(const QList<Snippet> &snippets, const QJsonArray &carried)
{
    return encodeStoredList(snippets, carried, [](const Snippet &snippet) { return snippet.toJson(); });
}
