#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The little of the freedesktop.org desktop-entry format that Parlio writes and reads.
namespace platform::desktop_entry {

// The keys of the [Desktop Entry] group, values unescaped. Localised keys (Name[fr]) are
// kept under their full name. Nothing when the text has no such group.
std::optional<QHash<QString, QString>> mainGroup(const QByteArray &text);

// True for the Boolean values the format allows as true.
bool isTrue(const QString &value);

// `path` as one argument of an Exec key, written as a string value of the file: quoted
// when it holds reserved characters, with both levels of escaping. Nothing when the path
// holds a character that cannot appear in the file (a line break or other control).
std::optional<QString> execArgument(const QString &path);

} // namespace platform::desktop_entry
