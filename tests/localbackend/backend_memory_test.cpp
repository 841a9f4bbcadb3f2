// The local backend program under the floods any local process can send it: its peak memory
// stays bounded, and it still serves its user afterwards.
#include "raw_http_client.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

// The peak resident memory of a process, in bytes (its VmHWM).
qint64 peakMemory(qint64 pid)
{
    // Reads the Linux /proc status file, so this needs Linux; a line such as "VmHWM:    51200 kB"
    // loses its six-character label, and the first word, 51200 kB, becomes 52428800 bytes.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    // -1 when the file cannot be opened or has no VmHWM line; the test's check that the peak is
    // above zero catches that.
    return -1;
}

class BackendProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = test_support::tempHome();
        program.setProgram(QStringLiteral(PARLIO_LOCAL_BACKEND_PROGRAM));
        program.setArguments({QStringLiteral("--data"), folder + QStringLiteral("/backend"),
            QStringLiteral("--port-file"), folder + QStringLiteral("/port")});
        // The backend's standard error shows in the test's output.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        ASSERT_TRUE(program.waitForStarted());
        // Polls for up to about five seconds (500 × 10 ms) for the port the backend writes to its
        // port file; an empty or half-written file reads as 0, so the loop keeps waiting.
        for (int i = 0; i < 500 && port == 0; ++i) {
            QThread::msleep(10);
            QFile file(folder + QStringLiteral("/port"));
            if (file.open(QIODevice::ReadOnly))
                port = quint16(file.readAll().trimmed().toUInt());
        }
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        // waitForFinished reaps the killed process before the QProcess is destroyed.
        program.kill();
        program.waitForFinished();
    }

    QByteArray signIn()
    {
        // The first sign-in on a fresh data folder creates the account, so the same credentials
        // succeed again at the end.
        const QByteArray body = R"({"email":"zoe@example.org","password":"un mot de passe"})";
        RawHttpClient client(port);
        client.send("POST /auth/v1/token?grant_type=password HTTP/1.1\r\nContent-Type: application/json\r\n"
                    "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Twenty seconds, because a password check uses a slow hash.
        const QByteArray answer = client.readAnswer(20s);
        EXPECT_EQ(statusOf(answer), 200) << answer.constData();
        // Empty when the answer is not JSON or has no access_token; callers assert it is not
        // empty.
        return QJsonDocument::fromJson(bodyOf(answer))
            .object()
            .value(QStringLiteral("access_token"))
            .toString()
            .toLatin1();
    }

    QProcess program;
    quint16 port = 0;
};

} // namespace

TEST_F(BackendProgram, PeakMemoryStaysBoundedWhateverALocalClientSends)
{
    const QByteArray token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QByteArray megabyte(1024 * 1024, 'x');

    // A request line that never ends.
    {
        RawHttpClient client(port);
        // A request line with no CRLF, so the backend can never finish reading it; sendRepeated
        // must report under 64 MiB of the 768 MiB offered.
        client.send("POST /");
        EXPECT_LT(client.sendRepeated(megabyte, qint64(768) * 1024 * 1024), qint64(64) * 1024 * 1024);
    }
    // A gigabyte of chunks from the user's own client.
    {
        RawHttpClient client(port);
        client.send("POST /functions/v1/nimbo-ia HTTP/1.1\r\nAuthorization: Bearer " + token
            + "\r\nContent-Type: multipart/form-data; boundary=b\r\nTransfer-Encoding: chunked\r\n\r\n");
        // The chunk size is hexadecimal: 0x100000 is 1048576, exactly one megabyte of payload per
        // chunk.
        const QByteArray chunk = "100000\r\n" + megabyte + "\r\n";
        EXPECT_LT(client.sendRepeated(chunk, qint64(1024) * chunk.size()), qint64(200) * chunk.size());
    }
    // Sixteen uploads at once, without a token.
    {
        // Each upload announces 67108864 bytes (64 MiB) with no Authorization header, all sixteen
        // at once.
        std::vector<std::thread> uploads;
        for (int i = 0; i < 16; ++i) {
            uploads.emplace_back([this, &megabyte] {
                RawHttpClient client(port);
                client.send("POST /functions/v1/nimbo-ia HTTP/1.1\r\nContent-Type: multipart/form-data; "
                            "boundary=b\r\nContent-Length: 67108864\r\n\r\n");
                client.sendRepeated(megabyte, 64);
            });
        }
        for (std::thread &upload : uploads)
            upload.join();
    }

    // VmHWM is a high-water mark, so this covers every flood above and the sign-in, not just the
    // current state.
    const qint64 peak = peakMemory(program.processId());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, qint64(200) * 1024 * 1024);
    // And the user is still served.
    EXPECT_FALSE(signIn().isEmpty());
}
