/*
 * Turns settings bytes into a JSON array and an array back into compact bytes, for
 * decodeStoredList and encodeStoredList.
 */
#include "store/stored_list.h"

#include <QJsonDocument>

namespace stored_list {

std::optional<QJsonArray> array(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Bytes that do not parse, or that parse to an object, give none.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace stored_list
