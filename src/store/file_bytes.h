#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace store {

// The whole of the file at `path`; none when it cannot be opened (missing, no permission).
std::optional<QByteArray> fileBytes(const QString &path);

} // namespace store
