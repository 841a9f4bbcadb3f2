/*
 * Builds a chunked HTTP answer: the body opens with one framed chunk of `start`. After that, the
 * stream callback makes 64 KiB chunks of 'a' one at a time from the count of bytes already sent.
 * It sends the zero-length terminator once the content reaches `totalBytes`.
 */
#include "fakes/chunked_answer.h"

namespace fakes {

namespace {

constexpr qint64 fillerChunkBytes = 64 * 1024;

QByteArray framedChunk(const QByteArray &content)
{
    // The size in hexadecimal, CRLF, the data, CRLF; 65536 bytes get the header "10000\r\n".
    return QByteArray::number(content.size(), 16) + "\r\n" + content + "\r\n";
}

} // namespace

ScriptedAnswer chunkedAnswer(const QByteArray &start, qint64 totalBytes, int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers.append({QByteArrayLiteral("Transfer-Encoding"), QByteArrayLiteral("chunked")});
    answer.body = framedChunk(start);
    const qint64 firstBytes = answer.body.size();
    const qint64 startBytes = start.size();
    const qint64 framedFillerBytes = framedChunk(QByteArray(fillerChunkBytes, 'a')).size();
    // Worked out from what was sent, so one answer serves every request it is given to.
    answer.stream = [=](qint64 sent) -> QByteArray {
        const qint64 fillerSent = sent - firstBytes;
        // A count that is not a whole number of filler chunks past the first means the terminator
        // has already been sent.
        if (fillerSent % framedFillerBytes != 0)
            return {}; // the last chunk went
        // With a 10-byte start and totalBytes 100000, the content is 10, then 65546, then 131082;
        // only that last value stops the stream, so the content can overshoot by up to one chunk.
        const qint64 content = startBytes + fillerSent / framedFillerBytes * fillerChunkBytes;
        if (content >= totalBytes)
            return QByteArrayLiteral("0\r\n\r\n");
        return framedChunk(QByteArray(fillerChunkBytes, 'a'));
    };
    return answer;
}

} // namespace fakes
