// How the loopback server assembles a request's head from the bytes of its connection: one
// reading of where its lines and the head end, and one set of bounds, however the bytes came.
#include "loopback_http/request_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

using loopback_http::HeadAssembler;
using loopback_http::ReadLimits;
using loopback_http::Refusal;
using loopback_http::RequestHead;

namespace {

// What became of a head: the status it was refused with, or 0 and what was read of it.
struct HeadOutcome {
    int status = 0;
    QByteArray method;
    QString path;
    std::map<QByteArray, QByteArray> headers;
    std::string rest;

    bool operator==(const HeadOutcome &) const = default;
};

HeadOutcome refusedWith(int status)
{
    HeadOutcome outcome;
    outcome.status = status;
    return outcome;
}

HeadOutcome readAs(
    QByteArray method, QString path, std::map<QByteArray, QByteArray> headers = {}, std::string rest = {})
{
    HeadOutcome outcome;
    outcome.method = std::move(method);
    outcome.path = std::move(path);
    outcome.headers = std::move(headers);
    outcome.rest = std::move(rest);
    return outcome;
}

// Neither read nor refused: the head was never judged.
HeadOutcome stuck(const char *why)
{
    HeadOutcome outcome = refusedWith(-1);
    outcome.method = why;
    return outcome;
}

void PrintTo(const HeadOutcome &outcome, std::ostream *out)
{
    *out << "status " << outcome.status << ", " << outcome.method.constData() << ' '
         << outcome.path.left(40).toStdString() << (outcome.path.size() > 40 ? "…" : "") << ", "
         << outcome.headers.size() << " headers {";
    for (const auto &[name, value] : outcome.headers)
        *out << name.constData() << ": " << value.left(40).constData() << "; ";
    *out << "}, rest \"" << outcome.rest << '"';
}

constexpr std::size_t wholeReads = std::string::npos;

// Gives the assembler `bytes` in reads of at most `piece` bytes (and at most what it has room
// for, as the server reads), asking after each read whether the head has come.
HeadOutcome assemble(const std::string &bytes, std::size_t piece)
{
    HeadAssembler assembler{ReadLimits{}};
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t count = std::min({piece, assembler.room(), bytes.size() - at});
        if (count == 0)
            return stuck("no room left for the rest");
        assembler.buffer().append(bytes, at, count);
        at += count;
        auto scanned = assembler.scan();
        if (const auto *refused = std::get_if<Refusal>(&scanned))
            return refusedWith(refused->status);
        if (auto *head = std::get_if<RequestHead>(&scanned)) {
            // What came after the head in the same reads, and what had not been read yet.
            return readAs(head->request.method, head->request.path, head->request.headers,
                head->rest + bytes.substr(at));
        }
    }
    return stuck("still waiting for the head's end");
}

std::string requestLineOf(std::size_t length)
{
    const std::string around = "GET / HTTP/1.1";
    return "GET /" + std::string(length - around.size(), 'a') + " HTTP/1.1";
}

// A head of exactly `size` bytes, its blank line included, made of one long header.
std::string headOfSize(std::size_t size)
{
    const std::string line = "GET /x HTTP/1.1\r\n";
    const std::string name = "X-Padding: ";
    return line + name + std::string(size - line.size() - name.size() - 4, 'p') + "\r\n\r\n";
}

std::string manyHeaders(int count)
{
    std::string head = "GET /x HTTP/1.1\r\n";
    for (int i = 0; i < count; ++i)
        head += "X-" + std::to_string(i) + ": v\r\n";
    return head + "\r\n";
}

} // namespace

// A line must end with CR LF: a lone LF or CR anywhere in the head refuses it, so that no
// header after it is dropped unseen (a length among them would leave its body to be read as
// the next request). The bounds on the request line, the head and the header count give one
// answer whether the bytes come in one read or one at a time.
TEST(HeadAssembler, BareLineFeedsAndOverlongLinesAreReadAlikeWholeOrByteByByte)
{
    const std::map<QByteArray, QByteArray> hundredHeaders = [] {
        std::map<QByteArray, QByteArray> headers;
        for (int i = 0; i < 100; ++i)
            headers.emplace("x-" + QByteArray::number(i), "v");
        return headers;
    }();
    const std::string atLimitLine = requestLineOf(8 * 1024);
    const struct {
        const char *what;
        std::string bytes;
        HeadOutcome read;
    } cases[] = {
        {"a whole request", "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello",
            readAs("POST", QStringLiteral("/x"), {{"host", "a"}, {"content-length", "5"}}, "hello")},
        {"a bare line feed before the blank line",
            "POST /x HTTP/1.1\r\nHost: a\n\r\nContent-Length: 5\r\n\r\nhello", refusedWith(400)},
        {"bare line feeds throughout", "POST /x HTTP/1.1\nHost: a\nContent-Length: 5\n\nhello",
            refusedWith(400)},
        {"a bare line feed after the request line", "GET /x HTTP/1.1\n\r\n", refusedWith(400)},
        {"a lone carriage return in a header", "POST /x HTTP/1.1\r\nHost: a\rContent-Length: 5\r\n\r\nhello",
            refusedWith(400)},
        {"a request line at its limit", atLimitLine + "\r\n\r\n",
            readAs("GET", QString::fromStdString(atLimitLine.substr(4, atLimitLine.size() - 13)))},
        {"a request line one byte over", requestLineOf(8 * 1024 + 1) + "\r\n\r\n", refusedWith(414)},
        {"a request line of 9 KB", requestLineOf(9000) + "\r\nHost: a\r\n\r\n", refusedWith(414)},
        {"a request line of 9 KB ended by a bare line feed", requestLineOf(9000) + "\n\r\n",
            refusedWith(414)},
        {"a hundred headers", manyHeaders(100), readAs("GET", QStringLiteral("/x"), hundredHeaders)},
        {"a hundred and one headers", manyHeaders(101), refusedWith(431)},
        {"a head at its limit", headOfSize(64 * 1024) + "body",
            readAs("GET", QStringLiteral("/x"), {{"x-padding", QByteArray(64 * 1024 - 32, 'p')}}, "body")},
        {"a head one byte over", headOfSize(64 * 1024 + 1), refusedWith(431)},
    };
    for (const auto &one : cases) {
        const HeadOutcome whole = assemble(one.bytes, wholeReads);
        const HeadOutcome byteByByte = assemble(one.bytes, 1);
        EXPECT_EQ(whole, one.read) << one.what << ", whole";
        EXPECT_EQ(byteByByte, one.read) << one.what << ", byte by byte";
    }
}
