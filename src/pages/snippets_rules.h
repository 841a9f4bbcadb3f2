#pragma once

#include "store/snippet.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The editing rules of the snippets page, apart from any view.
namespace snippets {

// White space around a trigger: the Unicode space separators (plain space, no-break space,
// the fixed-width spaces …) and the tab. Line breaks are not white space here.
bool isTriggerSpace(QChar c);
// The trigger with that white space removed at both ends; inner spaces and case stay.
QString trimTrigger(const QString &trigger);

// A snippet can be added when its trimmed trigger is not empty and its text, as typed, is
// not empty (a lone space or line break counts as text).
bool canAdd(const QString &trigger, const QString &text);
// The snippet the form makes: a fresh id, the trimmed trigger, the text exactly as typed;
// nothing when it cannot be added.
std::optional<Snippet> fromForm(const QString &trigger, const QString &text);

// The list after adding `snippet` on top (a trigger may appear twice: each has its own id).
QList<Snippet> withAdded(QList<Snippet> list, const Snippet &snippet);
// The list without every entry of that id.
QList<Snippet> withRemoved(QList<Snippet> list, const QUuid &id);

// A ready-made snippet the page offers to take up into the form.
struct Idea {
    QString trigger;
    QString text;
};
const QList<Idea> &ideas();

// "« mon adresse »": how a trigger is shown in a row.
QString quotedTrigger(const QString &trigger);

} // namespace snippets
