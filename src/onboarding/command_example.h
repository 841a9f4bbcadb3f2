#pragma once

#include <QList>
#include <QString>

// One demonstration of a voice command on copied text, as the command page's film acts it
// out: the user copies `copied`, says `said`, and gets `result` back. With `keepsCopied` the
// copied text stays in the mock window and the result is written under it (a reply);
// otherwise the result takes its place.
struct CommandExample {
    QString id; // the picker's identifier
    QString name; // the picker's tab label
    QString said;
    QString copied;
    QString result;
    bool keepsCopied = false;

    // The five examples, in the picker's order ("translate" first).
    static const QList<CommandExample> &all();
    // The example whose id is `id`, or the "translate" one when no example has that id.
    static const CommandExample &byId(const QString &id);

    friend bool operator==(const CommandExample &, const CommandExample &) = default;
};
