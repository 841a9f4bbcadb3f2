/*
 * Turns an HttpAnswer into the HTTP/1.1 bytes of a connection that closes after it, and sends
 * them. answerBytes builds the status line, headers and body, cutting the body to the asked byte
 * range when the answer serves ranges. writeAnswer sends the head, then the body, through
 * SocketIo. When the answer streams, it keeps asking `stream` for more until it returns nothing,
 * the peer is gone or a send fails. refusalAnswer wraps a reason in a one-field JSON error body.
 */
#include "loopback_http/answer_writer.h"

#include <optional>

namespace loopback_http {

namespace {

// Statuses not listed still get a phrase, the generic "Status".
const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// Inclusive byte offsets within the body.
struct Range {
    qint64 first = 0;
    qint64 last = 0;
};

// The one byte range of a "Range: bytes=…" header within `size` bytes; none when the header
// asks for several ranges or is not understood (the whole file is then sent), or for an
// empty range (416).
std::optional<std::optional<Range>> askedRange(const QByteArray &header, qint64 size)
{
    const QByteArray asked = header.trimmed();
    if (!asked.startsWith("bytes=") || asked.contains(','))
        return std::optional<Range>{};
    const QByteArray text = asked.mid(6);
    const qsizetype dash = text.indexOf('-');
    if (dash < 0)
        return std::optional<Range>{};
    bool firstOk = false;
    bool lastOk = false;
    const qint64 first = text.left(dash).toLongLong(&firstOk);
    const qint64 last = text.mid(dash + 1).toLongLong(&lastOk);
    Range range;
    // Suffix form "bytes=-N" asks for the last N bytes: with size 1000, "-300" gives 700–999 and
    // "-5000" gives 0–999.
    if (dash == 0 && lastOk && last > 0) {
        range = {std::max<qint64>(0, size - last), size - 1};
    } else if (firstOk && first >= 0 && (dash + 1 == text.size() || (lastOk && last >= first))) {
        range = {first, dash + 1 == text.size() ? size - 1 : std::min(last, size - 1)};
    } else {
        return std::optional<Range>{};
    }
    // A start at or past the end, or any range of an empty body, is unsatisfiable: with size 1000,
    // "bytes=1000-" yields 416.
    if (range.first >= size || size == 0)
        return std::nullopt;
    return std::optional<Range>{range};
}

} // namespace

HttpAnswer refusalAnswer(int status, const QByteArray &reason)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = "{\"error\":\"" + reason + "\"}";
    return answer;
}

AnswerBytes answerBytes(const HttpRequest &request, const HttpAnswer &answer)
{
    int status = answer.status;
    QByteArray body = answer.body;
    QByteArray extra;
    const auto size = qint64(answer.body.size());
    // A range-serving answer's own status is replaced by 200 before any range is considered.
    if (answer.servesRanges) {
        status = 200;
        extra += "Accept-Ranges: bytes\r\n";
        if (request.hasHeader("range")) {
            const auto range = askedRange(request.header("range"), size);
            if (!range) {
                status = 416;
                body.clear();
                extra += "Content-Range: bytes */" + QByteArray::number(size) + "\r\n";
            } else if (*range) {
                status = 206;
                // Length is last - first + 1, so 900–999 sends 100 bytes.
                body = answer.body.mid((*range)->first, (*range)->last - (*range)->first + 1);
                extra += "Content-Range: bytes " + QByteArray::number((*range)->first) + '-'
                    + QByteArray::number((*range)->last) + '/' + QByteArray::number(size) + "\r\n";
            }
        }
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!answer.contentType.isEmpty() && status != 204)
        head += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += extra;
    // announcedLength wins; a streamed answer without one gets no Content-Length, so its end is
    // marked by the close.
    if (answer.announcedLength)
        head += "Content-Length: " + QByteArray::number(*answer.announcedLength) + "\r\n";
    else if (!answer.stream && status != 204)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // HEAD keeps the Content-Length of the full body but sends no body bytes.
    if (request.method == "HEAD" || status == 204)
        body.clear();
    return {head, body, request.method != "HEAD" && status != 204 && bool(answer.stream)};
}

void writeAnswer(const SocketIo &io, const HttpRequest &request, const HttpAnswer &answer, Deadline deadline)
{
    const AnswerBytes bytes = answerBytes(request, answer);
    for (const QByteArray *part : {&bytes.head, &bytes.body}) {
        if (io.sendAll(std::string_view(part->constData(), std::size_t(part->size())), deadline)
            != SocketIo::Result::Ok)
            return;
    }
    if (!bytes.streams)
        return;
    // `stream` is given the count of body bytes sent so far, starting after the fixed body.
    for (qint64 sent = bytes.body.size();;) {
        const QByteArray more = answer.stream(sent);
        // An empty chunk ends the stream.
        if (more.isEmpty() || io.peerGone())
            return;
        if (io.sendAll(std::string_view(more.constData(), std::size_t(more.size())), deadline)
            != SocketIo::Result::Ok)
            return;
        sent += more.size();
    }
}

} // namespace loopback_http
