#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace store {

// The whole of the file at `path`; none when it cannot be opened (missing, no permission).
std::optional<QByteArray> fileBytes(const QString &path);

// `bytes` with every byte that is not part of a UTF-8 character replaced by U+FFFD (in UTF-8)
// and every other byte as it was. What a damaged file still holds is read from these, so that
// such a byte in a text costs that character alone; outside a text it is damage either way.
QByteArray badBytesReplaced(const QByteArray &bytes);

} // namespace store
