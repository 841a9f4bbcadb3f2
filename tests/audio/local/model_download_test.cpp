// Downloading a model file from a fake model hub on 127.0.0.1: announcement, progress,
// resumption with Range, and the size and SHA-256 checks before the file takes its name.
#include "audio/local/model_download.h"
#include "audio/local/model_files.h"

#include "fake_model_hub.h"
#include "local_test_support.h"
#include "support/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using audio::local::announcementFrom;
using audio::local::DownloadFailure;
using audio::local::downloadModel;
using Outcome = platform::Outcome<qint64, DownloadFailure>;

// Returns an empty array when the file is absent or unreadable, so a missing file compares equal
// to an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ModelDownload : public ::testing::Test {
protected:
    // Takes the fake server's root and sets the model's hub path on it, for example
    // .../ggerganov/whisper.cpp/resolve/main/ggml-tiny.bin.
    QUrl address(const QString &name) const
    {
        QUrl url = hub.url();
        url.setPath(FakeModelHub::hubPath(name));
        return url;
    }

    // Runs one download to its end and records each progress report's fraction and total. A
    // timeout fails the test and is turned into a non-cancelled failure, so the caller's checks
    // still run.
    Outcome fetch(const QString &name, std::stop_token stop = {})
    {
        auto got = local_test::finish(downloadModel(
            address(name), target,
            [this](double f, qint64 total) {
                fractions.push_back(f);
                totals.push_back(total);
            },
            stop));
        EXPECT_TRUE(got.has_value()) << "download did not end";
        return got ? *got : Outcome(DownloadFailure{QStringLiteral("timed out"), false});
    }

    FakeModelHub hub;
    // Every test downloads to this one file in the temporary home, and its partial data sits
    // beside it under the same name plus .part.
    QString target = test_support::tempHome() + QStringLiteral("/ggml-tiny.bin");
    std::vector<double> fractions;
    std::vector<qint64> totals;
};

TEST_F(ModelDownload, AnnouncedFileArrivesWholeWithRisingProgress)
{
    // 3 MiB, so the transfer can span several progress reports.
    const QByteArray bytes = FakeModelHub::someBytes(3 * 1024 * 1024);
    hub.serve(QStringLiteral("tiny"), {bytes});

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_TRUE(got.ok()) << got.failure().message.toStdString();
    EXPECT_EQ(got.value(), bytes.size());
    EXPECT_EQ(contents(target), bytes);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    ASSERT_FALSE(fractions.empty()); // a loopback transfer may arrive in one report
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    // Each report carries the announced size, for the megabytes the settings show.
    EXPECT_EQ(std::count(totals.begin(), totals.end(), bytes.size()), qsizetype(totals.size()));
    // The announcement comes from the hub's own answer: HEAD there, not followed to storage.
    const auto atHub = hub.server().requests(FakeModelHub::hubPath(QStringLiteral("tiny")));
    ASSERT_FALSE(atHub.isEmpty());
    EXPECT_EQ(atHub.first().method, "HEAD");
    EXPECT_EQ(hub.downloads(QStringLiteral("tiny")), 1);
    for (const auto &request : hub.server().requests(FakeModelHub::storagePath(QStringLiteral("tiny"))))
        EXPECT_EQ(request.method, "GET");
}

TEST_F(ModelDownload, PartialFileResumesWithARangeRequest)
{
    const QByteArray bytes = FakeModelHub::someBytes(200'000);
    hub.serve(QStringLiteral("tiny"), {bytes});
    {
        QFile part(target + QStringLiteral(".part"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        // 120000 of the 200000 bytes are already on disk. The resume should ask for bytes=120000-
        // and report a first fraction of at least 120000/200000 = 0.6.
        part.write(bytes.left(120'000));
    }

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_TRUE(got.ok()) << got.failure().message.toStdString();
    EXPECT_EQ(contents(target), bytes);
    const auto gets = hub.server().requests(FakeModelHub::storagePath(QStringLiteral("tiny")));
    // One GET in all: the bytes already in the part file are not fetched again.
    ASSERT_EQ(gets.size(), 1);
    EXPECT_EQ(gets.first().header("Range"), "bytes=120000-");
    EXPECT_GE(fractions.front(), 0.6) << "progress counts the bytes already there";
}

TEST_F(ModelDownload, TruncatedAnswerKeepsThePartForLaterAndNoModel)
{
    const QByteArray bytes = FakeModelHub::someBytes(300'000);
    FakeModelHub::Model model{bytes};
    // The storage announces 300000 bytes but ends after 100000.
    model.truncateAt = 100'000;
    hub.serve(QStringLiteral("tiny"), model);

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_FALSE(got.ok());
    // A short body counts as a failure, not a cancellation. The received bytes stay in .part for
    // the next attempt.
    EXPECT_FALSE(got.failure().cancelled);
    EXPECT_FALSE(got.failure().message.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(contents(target + QStringLiteral(".part")), bytes.left(100'000));

    // The next attempt asks only for the rest.
    hub.serve(QStringLiteral("tiny"), {bytes});
    // The second serve swaps the truncated answer for the whole file with Range support.
    const Outcome again = fetch(QStringLiteral("tiny"));
    ASSERT_TRUE(again.ok()) << again.failure().message.toStdString();
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(hub.server().requests(FakeModelHub::storagePath(QStringLiteral("tiny"))).last().header("Range"),
        "bytes=100000-");
}

TEST_F(ModelDownload, WrongHashLeavesNothingBehind)
{
    const QByteArray bytes = FakeModelHub::someBytes(50'000);
    FakeModelHub::Model model{bytes};
    // 64 characters that do not match the bytes' hash. The transfer completes but the check fails,
    // and both the target and the part file must be gone.
    model.announcedSha = QByteArray(64, 'a');
    hub.serve(QStringLiteral("tiny"), model);

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_FALSE(got.ok());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST_F(ModelDownload, LargerThanAnnouncedIsRejected)
{
    const QByteArray bytes = FakeModelHub::someBytes(50'000);
    FakeModelHub::Model model{bytes};
    // 40000 are announced for 50000 bytes, so receiving more than announced must end in failure.
    model.announcedSize = 40'000;
    hub.serve(QStringLiteral("tiny"), model);

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_FALSE(got.ok());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ModelDownload, AHubSendingBeyondItsAnnouncementIsCutOffAtOnce)
{
    const QByteArray bytes = FakeModelHub::someBytes(1000);
    hub.serve(QStringLiteral("tiny"), {bytes});
    fakes::ScriptedAnswer endless;
    endless.contentType = "application/octet-stream";
    endless.body = bytes;
    // The stream callback keeps adding 256 KiB chunks past the 1000 bytes announced. A part file
    // of at most 1000 bytes shows the excess was never written.
    endless.stream = [](qint64) { return QByteArray(256 * 1024, 'x'); };
    hub.server().setAnswer(FakeModelHub::storagePath(QStringLiteral("tiny")), endless);

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_FALSE(got.ok());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_LE(QFileInfo(target + QStringLiteral(".part")).size(), 1000);
}

TEST_F(ModelDownload, AnAnnouncementBeyondTheModelsSizeIsRefusedBeforeAnyByte)
{
    FakeModelHub::Model model{FakeModelHub::someBytes(1000)};
    // 5 GiB exceeds the 128 MiB allowed for tiny, so the download fails after the HEAD and no GET
    // reaches storage.
    model.announcedSize = qint64(5) * 1024 * 1024 * 1024;
    hub.serve(QStringLiteral("tiny"), model);

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_FALSE(got.ok());
    EXPECT_EQ(hub.downloads(QStringLiteral("tiny")), 0);
    // The limit depends on the model name: 128 MiB for tiny and 4 GiB for large-v3-turbo-q5_0.
    EXPECT_EQ(audio::local::model_files::largestFileBytes(QStringLiteral("tiny")), 128 * 1024 * 1024);
    EXPECT_EQ(audio::local::model_files::largestFileBytes(QStringLiteral("large-v3-turbo-q5_0")),
        qint64(4096) * 1024 * 1024);
}

TEST_F(ModelDownload, NoAnnouncementNoDownload)
{
    // A 200 with a body but no linked ETag, no linked size and no ETag carries no announcement.
    fakes::ScriptedAnswer bare;
    bare.status = 200;
    bare.body = FakeModelHub::someBytes(1000);
    hub.server().setAnswer(FakeModelHub::hubPath(QStringLiteral("tiny")), bare);

    const Outcome got = fetch(QStringLiteral("tiny"));

    ASSERT_FALSE(got.ok());
    EXPECT_EQ(hub.server().count(FakeModelHub::hubPath(QStringLiteral("tiny"))), 1) << "only the HEAD";
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ModelDownload, HubErrorIsAFailureWithItsStatus)
{
    fakes::ScriptedAnswer missing;
    missing.status = 404;
    hub.server().setAnswer(FakeModelHub::hubPath(QStringLiteral("tiny")), missing);
    const Outcome got = fetch(QStringLiteral("tiny"));
    ASSERT_FALSE(got.ok());
    // The failure text shown to the user is in French, so the test looks for the status code and
    // "refusé".
    EXPECT_TRUE(got.failure().message.contains(QStringLiteral("404")));
    EXPECT_TRUE(got.failure().message.contains(QStringLiteral("refusé")));
}

TEST_F(ModelDownload, PlainHttpBeyondThisMachineIsNeverFetched)
{
    // The host ends in .invalid, a reserved name that never resolves.
    auto got = local_test::finish(downloadModel(
        QUrl(QStringLiteral("http://hub.invalid/ggml-tiny.bin")), target, [](double, qint64) {}, {}));
    ASSERT_TRUE(got.has_value());
    ASSERT_FALSE(got->ok());
    EXPECT_TRUE(got->failure().message.contains(QStringLiteral("HTTPS")));
}

TEST_F(ModelDownload, StopRequestEndsAsCancelled)
{
    hub.serve(QStringLiteral("tiny"), {FakeModelHub::someBytes(10'000)});
    // hold() keeps the server from answering, so the stop can be requested while the HEAD is still
    // pending.
    hub.server().hold();
    std::stop_source stop;
    auto task = downloadModel(
        address(QStringLiteral("tiny")), target, [](double, qint64) {}, stop.get_token());
    ASSERT_TRUE(hub.server().waitForRequests(FakeModelHub::hubPath(QStringLiteral("tiny")), 1));
    // The stop comes only once the HEAD has reached the server, so it ends a request already in
    // flight rather than one not yet started.
    stop.request_stop();
    auto got = local_test::finish(std::move(task));
    hub.server().release();

    ASSERT_TRUE(got.has_value());
    ASSERT_FALSE(got->ok());
    EXPECT_TRUE(got->failure().cancelled);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(HubAnnouncement, ReadsTheLargeFileHeadersFirst)
{
    // The expected hash is lowercase. The upper-case copy checks that a weak, upper-case ETag is
    // stripped and lowercased.
    const QByteArray sha(64, 'b');
    const QByteArray upper = sha.toUpper();
    const struct {
        QByteArray linkedEtag, linkedSize, etag, contentLength;
        std::optional<qint64> size;
    } cases[] = {
        {'"' + sha + '"', "1234", "\"abc\"", "10", 1234},
        {"W/\"" + upper + '"', "99", {}, {}, 99},
        {{}, {}, '"' + sha + '"', "77", 77}, // a plain file whose ETag is its SHA-256
        {'"' + sha + '"', {}, {}, "10", std::nullopt}, // a linked file without its size
        {"\"abc\"", "10", "\"def\"", "10", std::nullopt}, // no SHA-256 anywhere
        {'"' + sha + '"', "-5", {}, {}, std::nullopt},
    };
    // From the cases: X-Linked-ETag and X-Linked-Size win over ETag and Content-Length, and an
    // ETag that is not a SHA-256 gives nothing. A linked ETag without a linked size also gives
    // nothing, as does a negative size; Content-Length does not stand in for it.
    for (const auto &c : cases) {
        const auto got = announcementFrom(c.linkedEtag, c.linkedSize, c.etag, c.contentLength);
        // The message names the failing case by its linked ETag.
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.linkedEtag.constData();
        if (got) {
            EXPECT_EQ(got->size, *c.size);
            EXPECT_EQ(got->sha256, sha);
        }
    }
}

} // namespace
