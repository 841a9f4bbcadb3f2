#include "store/snippet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

Snippet Snippet::make(QString trigger, QString text)
{
    return Snippet{QUuid::createUuid(), std::move(trigger), std::move(text)};
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QList<Snippet>> Snippet::decodeList(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Snippet> snippets;
    for (const QJsonValue element : document.array()) {
        const QJsonObject object = element.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue trigger = object.value(QStringLiteral("trigger"));
        const QJsonValue text = object.value(QStringLiteral("text"));
        if (!element.isObject() || !id.isString() || !trigger.isString() || !text.isString())
            return std::nullopt;
        const QString idText = id.toString();
        const QUuid uuid = QUuid::fromString(idText);
        if (uuid.isNull() || idText.size() != 36)
            return std::nullopt;
        snippets.append(Snippet{uuid, trigger.toString(), text.toString()});
    }
    return snippets;
}

QByteArray Snippet::encodeList(const QList<Snippet> &snippets)
{
    QJsonArray array;
    for (const Snippet &snippet : snippets) {
        array.append(QJsonObject{{QStringLiteral("id"), uuidText(snippet.id)},
            {QStringLiteral("trigger"), snippet.trigger}, {QStringLiteral("text"), snippet.text}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
