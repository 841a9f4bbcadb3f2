#pragma once

#include <QByteArray>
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

    // The stored list: a JSON array of {"id", "trigger", "text"}; one damaged element
    // makes the whole list unreadable.
    static std::optional<QList<Snippet>> decodeList(const QByteArray &data);
    static QByteArray encodeList(const QList<Snippet> &snippets);
};

// "8E1F…" style: the upper-case textual form used in every stored file.
QString uuidText(const QUuid &id);
