#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>
#include <utility>

// A list of the user's own entries kept as a JSON array in the settings, as far as it reads:
// the entries whose elements read, in stored order, and the other elements as they were. One
// element this version cannot read (a field missing, an id of another form, a number out of
// range) hides no other entry; writing the list back carries those elements after the entries
// (`encodeStoredList`), so no change of the list loses what could not be shown.
template <typename Entry> struct StoredList {
    QList<Entry> entries;
    QJsonArray unreadable;
};

namespace stored_list {
// The array `data` holds; none when it is not a JSON array at all.
std::optional<QJsonArray> array(const QByteArray &data);
QByteArray compact(const QJsonArray &array);
} // namespace stored_list

// `read` gives the entry of one element, or none when the element does not read.
template <typename Entry, typename Read>
std::optional<StoredList<Entry>> decodeStoredList(const QByteArray &data, Read read)
{
    const std::optional<QJsonArray> array = stored_list::array(data);
    if (!array)
        return std::nullopt;
    StoredList<Entry> list;
    for (const QJsonValue element : *array) {
        if (std::optional<Entry> entry = read(element))
            list.entries.append(std::move(*entry));
        else
            list.unreadable.append(element);
    }
    return list;
}

// Compact JSON: `toJson` of each entry, in order, then the `carried` elements as they are.
template <typename Entry, typename ToJson>
QByteArray encodeStoredList(const QList<Entry> &entries, const QJsonArray &carried, ToJson toJson)
{
    QJsonArray array;
    for (const Entry &entry : entries)
        array.append(toJson(entry));
    for (const QJsonValue element : carried)
        array.append(element);
    return stored_list::compact(array);
}
