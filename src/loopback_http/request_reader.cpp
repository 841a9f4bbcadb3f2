/*
 * Reads one HTTP/1.x request from a connection in two stages. A HeadAssembler judges received
 * bytes as they arrive until the head's empty line, then parses the request line and headers into
 * an HttpRequest, and the bytes read past the head go on as `rest`. bodyFraming decides from the
 * headers whether a body follows by length or in chunks, and readBody reads it, first from `rest`
 * and then from the socket, asking `take` before keeping each amount. Every failure is a Refusal
 * carrying the status to answer with.
 */
#include "loopback_http/request_reader.h"

#include <QUrlQuery>

#include <algorithm>
#include <cctype>

namespace loopback_http {

namespace {

// The most bytes asked of one receive, for the head and a body alike.
constexpr std::size_t readSize = 64 * 1024;
// Bound on one chunk-size or trailer line, its CR LF not counted.
constexpr std::size_t chunkLineLimit = 1024;

// What a failed read becomes: 0 closes the connection without an answer (the peer is gone or
// the server stops), 408 tells a peer that was too slow.
Refusal refusalOf(SocketIo::Result result)
{
    return {result == SocketIo::Result::TimedOut ? 408 : 0, QByteArrayLiteral("request not received")};
}

bool isToken(std::string_view text)
{
    // An empty text is not a token; method and header names are checked with this.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
    });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<Refusal> parseRequestLine(std::string_view line, HttpRequest &request)
{
    const auto first = line.find(' ');
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // Exactly two spaces are allowed: `GET /a?b=1 HTTP/1.1` splits into method, target and
    // version, while a line with one space or a third one is refused.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return Refusal{400, QByteArrayLiteral("malformed request line")};
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!isToken(method) || target.empty())
        return Refusal{400, QByteArrayLiteral("malformed request line")};
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refusal{505, QByteArrayLiteral("HTTP version not supported")};
    for (const char c : target) {
        // Control bytes, space and DEL are refused; bytes from 0x80 up pass through.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return Refusal{400, QByteArrayLiteral("malformed target")};
    }
    request.method = QByteArray(method.data(), qsizetype(method.size()));
    const auto mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    // The path is percent-decoded, while `query` stays as sent and only `queryItems` holds the
    // decoded pairs.
    request.path
        = QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(path.data(), qsizetype(path.size()))));
    if (mark != std::string_view::npos) {
        const std::string_view query = target.substr(mark + 1);
        request.query = QString::fromUtf8(query.data(), qsizetype(query.size()));
        for (const auto &[name, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded))
            request.queryItems.append({name, value});
    }
    return std::nullopt;
}

// Reads a head whose every line the assembler has seen end with CR LF, up to its empty line.
std::optional<Refusal> parseHead(std::string_view head, HttpRequest &request)
{
    std::vector<std::string_view> lines;
    // The loop stops at the first empty line, where the CR LF lies at the start of what is left;
    // `scan` passes the head up to and including that line.
    for (auto end = head.find("\r\n"); end != 0 && end != std::string_view::npos; end = head.find("\r\n")) {
        lines.push_back(head.substr(0, end));
        head.remove_prefix(end + 2);
    }
    // A head that opens with CR LF has no request line and lands here.
    if (lines.empty())
        return Refusal{400, QByteArrayLiteral("empty request")};
    if (auto refused = parseRequestLine(lines.front(), request))
        return refused;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return Refusal{400, QByteArrayLiteral("malformed header")};
        const std::string_view value = trimmed(line.substr(colon + 1));
        // Names are stored in lower case; values lose their surrounding spaces and tabs.
        const QByteArray name = QByteArray(line.data(), qsizetype(colon)).toLower();
        const QByteArray text(value.data(), qsizetype(value.size()));
        auto [found, added] = request.headers.emplace(name, text);
        if (added)
            continue;
        // Two lengths would let two readers of this request see two different bodies.
        if (name == "content-length" && found->second != text)
            return Refusal{400, QByteArrayLiteral("conflicting lengths")};
        // A repeated content-length with the same value is kept once; any other repeated header is
        // joined, so `Accept: a` then `Accept: b` becomes `a, b`.
        if (name != "content-length")
            found->second += ", " + text;
    }
    return std::nullopt;
}

} // namespace

std::size_t HeadAssembler::room() const
{
    // Four bytes past the head's bound may be buffered, so once room is spent, scanning the buffer
    // reaches index `head` and refuses; with the default 64 KiB bound, an empty buffer offers 64
    // KiB.
    const std::size_t most = limits_.head + 4;
    return buffer_.size() < most ? std::min(readSize, most - buffer_.size()) : 0;
}

std::variant<std::monostate, RequestHead, Refusal> HeadAssembler::scan()
{
    // Only the new bytes are judged, so that a head trickled a byte at a time costs no more
    // than one sent at once.
    for (; scanned_ < buffer_.size(); ++scanned_) {
        if (scanned_ >= limits_.head)
            return Refusal{431, QByteArrayLiteral("request head too large")};
        const char c = buffer_[scanned_];
        // Every LF follows a CR and every CR comes before a LF. A lone LF or CR is where
        // readers of HTTP disagree on where a line ends; none is accepted.
        if (afterCarriageReturn_ != (c == '\n'))
            return Refusal{400, QByteArrayLiteral("line not ended by CR LF")};
        if (c == '\r') {
            afterCarriageReturn_ = true;
        } else if (c != '\n') {
            ++lineLength_;
            // Only the request line has its own bound; header lines are bounded only by the whole
            // head.
            if (lines_ == 0 && lineLength_ > limits_.requestLine)
                return Refusal{414, QByteArrayLiteral("request line too long")};
        } else if (lineLength_ == 0) {
            // An LF ending an empty line ends the head; `end` counts that LF, so `rest` starts at
            // the first byte after it.
            const std::size_t end = scanned_ + 1;
            RequestHead read;
            if (auto refused = parseHead(std::string_view(buffer_).substr(0, end), read.request))
                return *refused;
            read.rest = buffer_.substr(end);
            return read;
        } else {
            afterCarriageReturn_ = false;
            lineLength_ = 0;
            // With the default bound of 100, the 101st header line makes `lines_` 102 and is
            // refused, so exactly 100 headers pass.
            const std::size_t headers = ++lines_ - 1; // the request line is not one
            if (headers > limits_.headerCount)
                return Refusal{431, QByteArrayLiteral("too many headers")};
        }
    }
    return std::monostate{};
}

std::variant<BodyFraming, Refusal> bodyFraming(const HttpRequest &request, const ReadLimits &limits)
{
    const bool hasLength = request.hasHeader("content-length");
    if (request.hasHeader("transfer-encoding")) {
        // A body framed both ways is refused rather than read by one of the two.
        if (hasLength)
            return Refusal{400, QByteArrayLiteral("both a length and chunks")};
        // Only a lone `chunked`, in any case, is served; a list such as `gzip, chunked` answers
        // 501.
        if (request.header("transfer-encoding").trimmed().toLower() != "chunked")
            return Refusal{501, QByteArrayLiteral("transfer encoding not supported")};
        return BodyFraming{BodyFraming::Kind::Chunked, 0};
    }
    if (!hasLength)
        return BodyFraming{};
    const QByteArray text = request.header("content-length");
    // At most 18 digits keeps the value below 10^18, well within the range of `toULongLong`, so
    // the conversion cannot overflow.
    if (text.isEmpty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Refusal{400, QByteArrayLiteral("malformed length")};
    const auto length = std::size_t(text.toULongLong());
    if (length > limits.body)
        return Refusal{413, QByteArrayLiteral("body too large")};
    // A length of 0 is framed as no body.
    return BodyFraming{length == 0 ? BodyFraming::Kind::None : BodyFraming::Kind::Length, length};
}

namespace {

// Reads a body's bytes straight into their place, after those already received with the head.
class BodyFill {
public:
    // `rest` becomes the pending bytes, used before any read; one deadline covers every read of
    // the body.
    BodyFill(const SocketIo &io, std::string rest, Deadline deadline)
        : io_(io)
        , pending_(std::move(rest))
        , deadline_(deadline)
    {
    }

    // Puts the next `count` bytes at `into`.
    std::optional<Refusal> fill(char *into, std::size_t count)
    {
        const std::size_t kept = std::min(count, pending_.size());
        std::copy_n(pending_.data(), kept, into);
        pending_.erase(0, kept);
        // A receive may report Ok with no bytes, after which the loop waits again; the bytes read
        // go straight into `into`, not through `pending_`.
        for (std::size_t done = kept; done < count;) {
            std::size_t got = 0;
            const SocketIo::Result result
                = io_.receive(into + done, std::min(readSize, count - done), got, deadline_);
            if (result != SocketIo::Result::Ok)
                return refusalOf(result);
            done += got;
        }
        return std::nullopt;
    }

    // One line of the chunked framing, without its end. Its lines end with CR LF like the
    // head's, and are bounded alike whether they came whole or in pieces.
    std::variant<std::string, Refusal> line()
    {
        const Refusal malformed{400, QByteArrayLiteral("malformed chunk")};
        while (true) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                // An LF without a CR just before it refuses the chunk, as in the head.
                if (end == 0 || pending_[end - 1] != '\r')
                    return malformed;
                std::string line = pending_.substr(0, end - 1);
                pending_.erase(0, end + 1);
                if (line.size() > chunkLineLimit || line.find('\r') != std::string::npos)
                    return malformed;
                return line;
            }
            // No line within its bound can have more before its LF than itself and its CR.
            if (pending_.size() > chunkLineLimit + 1)
                return malformed;
            const SocketIo::Result result = io_.receive(pending_, chunkLineLimit, deadline_);
            if (result != SocketIo::Result::Ok)
                return refusalOf(result);
        }
    }

private:
    const SocketIo &io_;
    std::string pending_;
    Deadline deadline_;
};

std::optional<std::size_t> chunkSize(std::string_view line)
{
    // Chunk extensions after `;` are dropped; `1a;x=y` gives 26.
    line = trimmed(line.substr(0, line.find(';')));
    // Fifteen hex digits are at most 60 bits, so the sum cannot wrap a 64-bit `size_t`.
    if (line.empty() || line.size() > 15)
        return std::nullopt;
    std::size_t size = 0;
    for (const char c : line) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'a' && c <= 'f')                                  ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')                                  ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0)
            return std::nullopt;
        size = size * 16 + std::size_t(digit);
    }
    return size;
}

} // namespace

std::optional<Refusal> readBody(const SocketIo &io, const ReadLimits &limits, const BodyFraming &framing,
    std::string rest, Deadline deadline, HttpRequest &request, const std::function<bool(std::size_t)> &take)
{
    const Refusal busy{503, QByteArrayLiteral("busy")};
    BodyFill reader(io, std::move(rest), deadline);
    if (framing.kind == BodyFraming::Kind::None)
        return std::nullopt;
    if (framing.kind == BodyFraming::Kind::Length) {
        // A length-framed body is asked of `take` once, whole, before any memory for it is
        // reserved.
        if (!take(framing.length))
            return busy;
        request.body.resize(qsizetype(framing.length));
        return reader.fill(request.body.data(), framing.length);
    }
    while (true) {
        auto sizeLine = reader.line();
        if (auto *refused = std::get_if<Refusal>(&sizeLine))
            return *refused;
        const std::optional<std::size_t> size = chunkSize(std::get<std::string>(sizeLine));
        if (!size)
            return Refusal{400, QByteArrayLiteral("malformed chunk")};
        // A zero-size chunk ends the data; trailers follow.
        if (*size == 0)
            break;
        // The body never exceeds `limits.body`, so the subtraction cannot wrap; with 64 MiB
        // allowed and 60 MiB held, a 5 MiB chunk answers 413.
        if (*size > limits.body - std::size_t(request.body.size()))
            return Refusal{413, QByteArrayLiteral("body too large")};
        if (!take(*size))
            return busy;
        const qsizetype at = request.body.size();
        request.body.resize(at + qsizetype(*size));
        if (auto refused = reader.fill(request.body.data() + at, *size))
            return refused;
        auto end = reader.line();
        if (auto *refused = std::get_if<Refusal>(&end))
            return *refused;
        // The CR LF after a chunk's data must come immediately, leaving an empty line.
        if (!std::get<std::string>(end).empty())
            return Refusal{400, QByteArrayLiteral("malformed chunk")};
    }
    // Trailers, up to the empty line; bounded like the head.
    for (std::size_t total = 0;;) {
        auto trailer = reader.line();
        if (auto *refused = std::get_if<Refusal>(&trailer))
            return *refused;
        const std::string &line = std::get<std::string>(trailer);
        if (line.empty())
            return std::nullopt;
        // Trailers are counted, without their CR LF, and not kept.
        total += line.size();
        if (total > limits.head)
            return Refusal{431, QByteArrayLiteral("trailers too large")};
    }
}

} // namespace loopback_http
