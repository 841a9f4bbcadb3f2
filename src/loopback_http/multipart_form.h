#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace loopback_http {

// The fields of a "multipart/form-data" body (RFC 7578), by name, each with its bytes as
// they came. None when the content type is not such a form or the body is not well formed.
std::optional<std::map<QString, QByteArray>> parseMultipartForm(
    const QByteArray &contentType, const QByteArray &body);

} // namespace loopback_http
