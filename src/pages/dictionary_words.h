#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The user's word list, kept under "vocabulary" as one line: the words joined by ", ".
namespace dictionary_words {

// The list a stored line stands for: split at every comma, each piece trimmed of blanks and
// tabs (line breaks stay), empty pieces dropped, order and duplicates kept.
QStringList read(const QString &line);
// The stored line of a list.
QString join(const QStringList &words);
// The stored line for what the user typed in a multi-line editor: the words split at commas
// and line breaks, trimmed of all white space, empty ones dropped, joined by ", " on one
// line (the relay's field and the clean-up prompt take the line as it is).
QString lineOfTyped(const QString &typed);

// The list in the settings now ("Nimbo, Parlio, Lustrin" when unset; an empty text is an
// empty list).
QStringList load();
// Writes the whole list, replacing what was stored; an empty list stores the empty text.
void persist(const QStringList &words);

// Adds `input` trimmed of blanks and tabs at the end of `words`, unless it is then empty or
// already listed exactly (case and accents count). True when it was added.
bool add(QStringList &words, const QString &input);
// Removes every entry equal to `word`.
void remove(QStringList &words, const QString &word);

// The words cut into rows of `perRow`, in order; the last row holds what remains.
QList<QStringList> rows(const QStringList &words, int perRow = 5);

} // namespace dictionary_words
