#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The little of the freedesktop.org desktop-entry format that Parlio writes and reads, and of
// the icon themes' index files, which share it.
namespace platform::desktop_entry {

// The files of this format Parlio reads (desktop entries, icon themes' index.theme) are a few
// kilobytes; a larger one is not read.
inline constexpr qint64 largestFile = 1024 * 1024;

// The keys of every group ("[Icon Theme]", "[48x48/apps]"), by the group's name, values
// unescaped; a group written twice is one. Localised keys (Name[fr]) are kept under their full
// name.
QHash<QString, QHash<QString, QString>> groups(const QByteArray &text);

// The keys of the [Desktop Entry] group, as above. Nothing when the text has no such group.
std::optional<QHash<QString, QString>> mainGroup(const QByteArray &text);

// The [Desktop Entry] group of the file at `path`, read only when it is a regular file of at
// most `largestFile` bytes (readRegularFile). Nothing when it is not, or has no such group.
std::optional<QHash<QString, QString>> readMainGroup(const QString &path);

// True for the Boolean values the format allows as true.
bool isTrue(const QString &value);

// `path` as one argument of an Exec key, written as a string value of the file: quoted
// when it holds reserved characters, with both levels of escaping. Nothing when the path
// holds a character that cannot appear in the file (a line break or other control).
std::optional<QString> execArgument(const QString &path);

} // namespace platform::desktop_entry
