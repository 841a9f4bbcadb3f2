#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One speaker turn of a chat transcript, such as a command's result that quotes a
// conversation: "[26/09/2026 09:12:04] Client : Bonjour" is the turn of "Client" at "09:12".
struct ChatLine {
    QString who; // the speaker as written
    QString time; // a short label from the brackets: the last word's first 5 characters
    QString text; // the words; lines that continue the turn follow, each after a line feed

    friend bool operator==(const ChatLine &, const ChatLine &) = default;
    friend size_t qHash(const ChatLine &line, size_t seed = 0)
    {
        return qHashMulti(seed, line.who, line.time, line.text);
    }

    // The turns of `text` in order, or nothing when the text is not a chat transcript: its
    // first non-blank line must be a turn, and every later line either starts a turn or
    // continues the last one. Blank lines leave no trace.
    static std::optional<QList<ChatLine>> parse(const QString &text);
};
