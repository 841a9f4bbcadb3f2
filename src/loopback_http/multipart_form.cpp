/*
 * Splits a multipart/form-data body into named fields: the boundary comes from the content type,
 * then each part between delimiters has its Content-Disposition name read and its bytes kept as
 * they came.
 */
#include "loopback_http/multipart_form.h"

#include <QList>

namespace loopback_http {

namespace {

// Yields the boundary parameter unquoted, or empty when the type is not multipart/form-data or has
// none; `multipart/form-data; boundary="ab"` yields `ab` once the 9 bytes of `boundary=` are
// skipped.
QByteArray boundaryOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    if (parts.isEmpty() || parts.first().trimmed().toLower() != "multipart/form-data")
        return {};
    for (const QByteArray &part : parts.mid(1)) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("boundary=")) {
            QByteArray value = item.mid(9);
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// The value of `name="…"` in a Content-Disposition header line.
std::optional<QString> fieldName(const QByteArray &headers)
{
    for (const QByteArray &line : headers.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.toLower().startsWith("content-disposition:"))
            continue;
        for (const QByteArray &part : trimmed.mid(20).split(';')) {
            const QByteArray item = part.trimmed();
            // Only a parameter that begins with `name="` matches, so `filename="…"` is passed
            // over; the 7 bytes checked cover the prefix and the closing quote.
            if (item.startsWith("name=\"") && item.endsWith('"') && item.size() >= 7)
                return QString::fromUtf8(item.mid(6, item.size() - 7));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::map<QString, QByteArray>> parseMultipartForm(
    const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray between = "\r\n" + delimiter;
    qsizetype at = body.startsWith(delimiter) ? 0 : body.indexOf(between);
    if (at < 0)
        return std::nullopt;
    // Steps past the first delimiter, whether the body opens with it or a preamble ends in CR LF
    // just before it.
    at += body.startsWith(delimiter) && at == 0 ? delimiter.size() : between.size();

    std::map<QString, QByteArray> fields;
    while (true) {
        if (body.mid(at, 2) == "--")
            return fields; // the closing delimiter
        // A delimiter is followed at once either by `--` (the close, after which nothing is read)
        // or by CR LF; anything else refuses the body.
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return std::nullopt;
        const std::optional<QString> name = fieldName(body.mid(at, headersEnd - at));
        const qsizetype contentStart = headersEnd + 4;
        const qsizetype contentEnd = body.indexOf(between, contentStart);
        if (!name || contentEnd < 0)
            return std::nullopt;
        // A part's content ends before the CR LF of the next delimiter; a repeated name keeps the
        // last part.
        fields[*name] = body.mid(contentStart, contentEnd - contentStart);
        at = contentEnd + between.size();
    }
}

} // namespace loopback_http
