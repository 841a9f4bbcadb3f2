#pragma once

#include "store/stored_list.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A short spoken trigger and the text written in its place.
struct Snippet {
    QUuid id;
    QString trigger;
    QString text;

    friend bool operator==(const Snippet &, const Snippet &) = default;

    static Snippet make(QString trigger, QString text);

    // {"id", "trigger", "text"}: all three required, texts, the id in its 36-character form.
    QJsonObject toJson() const;
    static std::optional<Snippet> fromJson(const QJsonValue &json);

    // The stored list: a JSON array of those objects. An element that does not read is kept
    // aside in `unreadable` and hides no other; none when the data is not a JSON array.
    static std::optional<StoredList<Snippet>> decodeList(const QByteArray &data);
    // The snippets in order, then the `carried` elements as they were read.
    static QByteArray encodeList(const QList<Snippet> &snippets, const QJsonArray &carried = {});
};

// "8E1F…" style: the upper-case textual form used in every stored file.
QString uuidText(const QUuid &id);
