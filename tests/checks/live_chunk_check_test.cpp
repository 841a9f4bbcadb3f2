// --livechunktest on recordings made by the test: the printed slices and controls of a
// 60 s recording against a golden text, a recording under 50 s, one without frames, a
// missing file, and what stays on disk with and without a folder.
#include "checks/console.h"
#include "checks/live_chunk_check.h"

#include "platform/folders.h"
#include "platform/wav_pcm.h"

#include "parlio_process.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A span of the test recording: its length in seconds and whether it holds the tone or silence.
struct Stretch {
    double seconds;
    bool speech;
};

// 16-bit WAV at `rate` with `channels` equal channels: sin(i·0.06 at 16 kHz)·0.3 where
// speech, zeros elsewhere.
QByteArray recording(const std::vector<Stretch> &stretches, int rate = 48000, int channels = 2)
{
    QByteArray pcm;
    qint64 frame = 0;
    for (const Stretch &stretch : stretches) {
        // Each stretch is rounded to whole frames: 0.3 s at 48000 Hz gives 14400 frames.
        const qint64 frames = std::llround(stretch.seconds * rate);
        for (qint64 i = 0; i < frames; ++i, ++frame) {
            // The frame counter runs on across stretches, so the tone is continuous, and scaling
            // by 16000/rate keeps one pitch at any rate: 0.06 rad per frame at 16 kHz, 0.02 at 48
            // kHz.
            const double value = stretch.speech ? std::sin(double(frame) * 0.06 * 16000 / rate) * 0.3 : 0.0;
            // Amplitude 0.3 gives a peak of 9830; WAV samples are little-endian.
            const qint16 sample = qToLittleEndian(qint16(std::lround(value * 32767)));
            // The same sample goes to every channel, with frames interleaved.
            for (int c = 0; c < channels; ++c)
                pcm.append(reinterpret_cast<const char *>(&sample), sizeof sample);
        }
    }
    return platform::wavPcmFile({rate, channels, pcm});
}

class LiveChunkCheck : public ::testing::Test {
protected:
    // Every printed line is collected in lines; TearDown removes the sink, so nothing writes into
    // a destroyed fixture.
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        checks::setLineSink([this](const QString &line) { lines.append(line); });
    }
    void TearDown() override { checks::setLineSink(nullptr); }

    // A failed open is reported, but the path is still returned.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QString golden() const
    {
        QFile in(QStringLiteral(PARLIO_CHECKS_GOLDEN) + QStringLiteral("/livechunktest.txt"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QString::fromUtf8(in.readAll());
    }
    // The work folder the check uses when it is given no folder; a run without one must leave it
    // gone.
    static QString scratch()
    {
        return platform::folders::privateTempDir() + QStringLiteral("/parlio-livechunktest");
    }

    QTemporaryDir files;
    QStringList lines;
};

TEST_F(LiveChunkCheck, SixtySecondsPrintTheirSlicesAndPassBothControls)
{
    // 12 + 0.5 + 11.5 + 0.4 + 31.6 + 4 makes 60 s: speech with two short pauses and 4 s of quiet
    // at the end.
    const QString file = write(QStringLiteral("reunion.wav"),
        recording({{12, true}, {0.5, false}, {11.5, true}, {0.4, false}, {31.6, true}, {4, false}}));
    const QString folder = files.filePath(QStringLiteral("tranches"));
    EXPECT_EQ(checks::runLiveChunkTest(file, folder), 0) << lines.join(u'\n').toStdString();
    // The golden ends with a newline, hence the one added after the joined lines.
    EXPECT_EQ(lines.join(u'\n') + u'\n', golden()) << lines.join(u'\n').toStdString();
    // The main pass's slices stay in the folder; the replays' never do.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
        (QStringList{
            QStringLiteral("test-1.m4a"), QStringLiteral("test-2.m4a"), QStringLiteral("test-3.m4a")}));
}

TEST_F(LiveChunkCheck, WithoutAFolderNothingOfTheRunStays)
{
    // 30.3 s of recording (25 + 0.3 + 5); exactly two slices must be marked sent.
    const QString file = write(QStringLiteral("court.wav"), recording({{25, true}, {0.3, false}, {5, true}}));
    EXPECT_EQ(checks::runLiveChunkTest(file, std::nullopt), 0);
    EXPECT_EQ(lines.filter(QStringLiteral("ENVOYÉE")).size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch()));
    // Only the input file stays in the temporary folder.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{QStringLiteral("court.wav")});
}

TEST_F(LiveChunkCheck, UnderFiftySecondsTheControlsAreSkipped)
{
    // 16 kHz mono, 25 + 0.3 + 24.6 = 49.9 s, just under the 50 s the controls need.
    const QString file
        = write(QStringLiteral("49.wav"), recording({{25, true}, {0.3, false}, {24.6, false}}, 16000, 1));
    EXPECT_EQ(checks::runLiveChunkTest(file, std::nullopt), 0);
    const QStringList expected{
        QStringLiteral("FICHIER 49.wav : 16000 Hz, 1 canal(aux), 49.9 s"),
        QStringLiteral("TRANCHE 1  00:00.0 → 00:25.3  (25.3 s)  niveau max 0.73  ENVOYÉE (coupe : pause) · "
                       "fichier 25.3 s"),
        // The quiet is cut at its third block past 20 s, like speech.
        QStringLiteral("TRANCHE 2  00:25.3 → 00:45.3  (20.0 s)  niveau max 0.00  SILENCIEUSE, pas envoyée"),
        QStringLiteral("TRANCHE 3  00:45.3 → 00:49.9  (4.6 s)  niveau max 0.00  SILENCIEUSE, pas envoyée"),
        QStringLiteral("BILAN : 3 tranches, 1 envoyées, 2 silencieuses · 72 requêtes par heure à ce rythme"),
        QStringLiteral("CONTRÔLES sautés : fichier de moins de 50 s"),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(LiveChunkCheck, AFileWithoutFramesCutsNothing)
{
    // No stretches gives a WAV with zero frames, 0.0 s long.
    const QString file = write(QStringLiteral("vide.wav"), recording({}));
    EXPECT_EQ(checks::runLiveChunkTest(file, std::nullopt), 0);
    const QStringList expected{
        QStringLiteral("FICHIER vide.wav : 48000 Hz, 2 canal(aux), 0.0 s"),
        QStringLiteral("BILAN : 0 tranches, 0 envoyées, 0 silencieuses · 0 requêtes par heure à ce rythme"),
        QStringLiteral("CONTRÔLES sautés : fichier de moins de 50 s"),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(LiveChunkCheck, AMissingOrUnreadableFileFails)
{
    // A missing path and bytes that begin with "RIFF" but are no WAV must each exit with 1 and
    // print the same single line.
    for (const QString &file : {files.filePath(QStringLiteral("absent.wav")),
             write(QStringLiteral("bruit.wav"), QByteArray("RIFF, mais pas vraiment"))}) {
        lines.clear();
        EXPECT_EQ(checks::runLiveChunkTest(file, std::nullopt), 1);
        EXPECT_EQ(lines, QStringList{QStringLiteral("ÉCHEC : fichier illisible")});
    }
}

TEST(LiveChunkCheckProgram, TheFlagRunsTheCheck)
{
    QTemporaryDir dir;
    // Runs the real binary: x.wav is never written in the fresh folder, so the flag must fail on
    // an unreadable file.
    const auto run
        = checks_test::runParlio({QStringLiteral("--livechunktest"), dir.filePath(QStringLiteral("x.wav"))});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines(), QStringList{QStringLiteral("ÉCHEC : fichier illisible")});
}

} // namespace
