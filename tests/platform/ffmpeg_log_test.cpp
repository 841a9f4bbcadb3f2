// FFmpeg's messages go through Parlio's logging, warnings and errors only, without the two
// lines every dictation used to print on the terminal.
#include "platform/ffmpeg_library.h"
#include "platform/ffmpeg_log.h"
#include "platform/m4a_writer.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

// What reached Qt's message handler while it lives.
class CapturedLog {
public:
    CapturedLog()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (context.category && QByteArrayView(context.category) == "parlio.ffmpeg")
                    lines().append({type, text});
            });
    }
    ~CapturedLog() { qInstallMessageHandler(previous_); }

    static QList<std::pair<QtMsgType, QString>> &lines()
    {
        static QList<std::pair<QtMsgType, QString>> kept;
        return kept;
    }

private:
    QtMessageHandler previous_;
};

void logged(int level, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    platform::ffmpeg_log::callback(nullptr, level, format, arguments);
    va_end(arguments);
}

struct LineCase {
    int level;
    const char *line;
    bool kept;
};

class FfmpegLogLines : public ::testing::TestWithParam<LineCase> { };

TEST_P(FfmpegLogLines, KeepsWarningsAndErrorsButTheTwoEveryDictationPrinted)
{
    EXPECT_EQ(platform::ffmpeg_log::kept(GetParam().level, QByteArrayView(GetParam().line)), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Lines, FfmpegLogLines,
    ::testing::Values(LineCase{16, "[aac @ 0x1] Error while opening encoder", true},
        LineCase{24, "[mov @ 0x2] stream 0: start time is not set", true},
        LineCase{8, "[ipod @ 0x3] fatal", true},
        LineCase{24,
            "[ipod @ 0x4] Warning, extension is not .m4a nor .m4v Quicktime/Ipod might not play the file",
            false},
        LineCase{32, "[aac @ 0x5] Qavg: 512.000", false}, LineCase{24, "[aac @ 0x5] Qavg: 512.000", false},
        LineCase{32, "[mov,mp4 @ 0x6] some information", false}, LineCase{48, "debug chatter", false}));

TEST(FfmpegLog, KeptLinesReachParlioLogAsWarnings)
{
    CapturedLog log;
    logged(24, "stream %d: %s\n", 0, "start time is not set");
    logged(24, "Warning, extension is not .m4a nor .m4v\n");
    logged(32, "Qavg: %.3f\n", 512.0);
    logged(40, "verbose %d\n", 1);
    ASSERT_EQ(CapturedLog::lines().size(), 1);
    EXPECT_EQ(CapturedLog::lines().first().first, QtWarningMsg);
    EXPECT_EQ(
        CapturedLog::lines().first().second, QStringLiteral("FFmpeg : stream 0: start time is not set"));
}

// A real take written under a scratch name (not ending in .m4a): nothing on the terminal,
// nothing about the name or the encoder's summary in the log.
TEST(FfmpegLog, WritingATakeUnderAScratchNamePrintsNothing)
{
    ASSERT_NE(platform::ffmpeg(), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString terminal = dir.filePath(QStringLiteral("stderr.txt"));
    CapturedLog log;

    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE *sink = std::fopen(QFile::encodeName(terminal).constData(), "w");
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), STDERR_FILENO);
    bool written = false;
    {
        auto writer = platform::M4aWriter::create(dir.filePath(QStringLiteral("parlio.m4a.part")), 16000, 1);
        if (writer) {
            std::vector<float> tone(16000);
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = float(0.3 * ((i / 20) % 2 ? 1 : -1));
            written = writer->write(tone.data(), qsizetype(tone.size())) && writer->finish();
        }
    }
    // The terminal comes back before anything is checked.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(sink);
    ASSERT_TRUE(written);

    QFile printed(terminal);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), QByteArray());
    for (const auto &[type, text] : std::as_const(CapturedLog::lines())) {
        EXPECT_FALSE(text.contains(QStringLiteral("extension"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Qavg"))) << text.toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("parlio.m4a.part"))));
}

} // namespace
