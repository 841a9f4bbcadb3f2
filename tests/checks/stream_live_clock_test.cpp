// --streamlive's clock, run in the test's process against a scripted relay: the wait after the
// release counts only the sending of the whole file, whose copy is written before the release
// and sent again, as it is, with the names from the screen.
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "platform/wav_pcm.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The seconds of audio in each piece file of the scratch folder, by name.
QMap<QString, double> piecesOnDisk()
{
    QMap<QString, double> pieces;
    const QDir folder(platform::folders::scratchDir());
    for (const QString &name : folder.entryList({QStringLiteral("parlio-morceau-*.m4a")}, QDir::Files)) {
        const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(folder.filePath(name));
        pieces.insert(name, facts ? facts->seconds : -1);
    }
    return pieces;
}

// The wall clock, which notes at each reading the piece files already written.
class WatchedClock final : public platform::Clock {
public:
    QDateTime now() const override
    {
        readings.append(piecesOnDisk());
        return QDateTime::currentDateTimeUtc();
    }
    mutable QList<QMap<QString, double>> readings;
};

// 16 kHz mono: speech to 6 s, half a second of quiet, speech to 9 s.
QString speechWithAPause(const QString &path)
{
    QByteArray pcm;
    for (int i = 0; i < 9 * 16000; ++i) {
        const bool quiet = i >= 6 * 16000 && i < 6 * 16000 + 8000;
        const auto value = qint16(quiet ? 0 : std::lround(std::sin(i * 0.06) * 0.3 * 32767));
        pcm.append(reinterpret_cast<const char *>(&value), 2);
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::wavPcmFile({16000, 1, pcm}));
    return path;
}

QString sentFile(const fakes::RecordedRequest &request)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral(R"re(name="fichier"; filename="([^"]+)")re"))
              .match(QString::fromUtf8(request.body.left(4096)));
    return match.captured(1);
}

TEST(StreamLiveClock, TheReleaseComesAfterTheWholeFileIsWrittenAndItsOneCopyIsSentTwice)
{
    fakes::resetAccountServices();
    fakes::FakeRelay relay;
    relay.answer(fakes::FakeRelay::text(QStringLiteral("Bonjour tout le monde.")));
    QStringList lines;
    checks::setLineSink([&lines](const QString &line) { lines.append(line); });
    WatchedClock clock;
    const QString wav
        = speechWithAPause(QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("long.wav")));

    EXPECT_EQ(QCoro::waitFor(checks::streamLive(wav, clock)), 0);
    checks::setLineSink(nullptr);
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("ENTIER : "))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("ÉCHEC"))) << lines.join(u'\n').toStdString();

    // At the first reading, the release of the whole file, its copy is already complete.
    ASSERT_FALSE(clock.readings.isEmpty());
    const QMap<QString, double> atRelease = clock.readings.first();
    ASSERT_EQ(atRelease.size(), 1) << "the whole file's copy, written before the release";
    EXPECT_NEAR(atRelease.first(), 9.0, 0.05);

    // That copy is what is sent at the release and again with the names: one encoding.
    QList<fakes::RecordedRequest> audio;
    for (const fakes::RecordedRequest &request : relay.posts()) {
        if (request.formFields.count(QStringLiteral("fichier")))
            audio.append(request);
    }
    ASSERT_EQ(audio.size(), 4) << "the whole file, one piece, the tail, the whole file with the names";
    EXPECT_EQ(sentFile(audio.first()), atRelease.firstKey());
    EXPECT_FALSE(fakes::FakeRelay::field(audio.first(), QStringLiteral("vocabulaire")).contains("Maxence"));
    EXPECT_TRUE(fakes::FakeRelay::field(audio.last(), QStringLiteral("vocabulaire")).contains("Maxence"));
    EXPECT_EQ(sentFile(audio.last()), atRelease.firstKey());
    EXPECT_EQ(audio.last().formFields.at(QStringLiteral("fichier")),
        audio.first().formFields.at(QStringLiteral("fichier")));

    EXPECT_TRUE(piecesOnDisk().isEmpty()) << "no piece file is left behind";
}

} // namespace
