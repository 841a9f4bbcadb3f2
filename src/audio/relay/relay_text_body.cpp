/*
 * Builds the compact JSON body of a text request, with the fixed application name and this
 * device's hash alongside the caller's instructions, text and model.
 */
#include "audio/relay/relay_text_body.h"

#include "account/device.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray RelayTextBody::encoded() const
{
    QJsonObject object{
        {QStringLiteral("app"), QStringLiteral("parlio")},
        {QStringLiteral("device_hash"), Device::hash()},
        {QStringLiteral("system"), system},
        {QStringLiteral("texte"), texte},
        {QStringLiteral("modele"), modele},
    };
    // Optional keys are added only when set, so an unset flag is absent rather than sent as false.
    if (json)
        object.insert(QStringLiteral("json"), *json);
    if (effort)
        object.insert(QStringLiteral("effort"), *effort);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
