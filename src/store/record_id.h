#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// Identifiers of stored records (dictations, meetings) are read only in their 36-character
// hyphenated form, in either case: QUuid alone also takes braces and other forms that a
// record written by us never holds, and gives a null id for garbage instead of nothing.
std::optional<QUuid> parseRecordId(const QString &text);
