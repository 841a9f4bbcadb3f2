#include "platform/ffmpeg_log.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <atomic>
#include <cstdio>

Q_LOGGING_CATEGORY(ffmpegLog, "parlio.ffmpeg")

namespace platform::ffmpeg_log {

namespace {

// FFmpeg's levels (libavutil/log.h), which the callback receives.
constexpr int warningLevel = 24;

std::atomic<LineFormat> formatter{nullptr};

} // namespace

bool kept(int level, QByteArrayView line)
{
    if (level > warningLevel)
        return false;
    // The scratch file is written under a temporary name, then renamed: the muxer's worry
    // about the name says nothing.
    if (line.contains(QByteArrayView("extension is not .m4a")))
        return false;
    // The AAC encoder's quality summary, which it prints at the end of every file.
    return !line.contains(QByteArrayView("Qavg"));
}

void route(LineFormat format)
{
    formatter = format;
}

void callback(void *context, int level, const char *message, va_list arguments)
{
    // Quiet levels leave at once: FFmpeg calls this for every debug line too.
    if (level > warningLevel || !message)
        return;
    char line[1024];
    const LineFormat format = formatter.load();
    // The prefix ("[ipod @ 0x…] ") comes with the first part of a line; this line is whole.
    int printPrefix = 1;
    if (format)
        format(context, level, message, arguments, line, int(sizeof line), &printPrefix);
    else
        std::vsnprintf(line, sizeof line, message, arguments);
    const QByteArray text = QByteArray(line).trimmed();
    if (text.isEmpty() || !kept(level, text))
        return;
    qCWarning(ffmpegLog, "FFmpeg : %s", text.constData());
}

} // namespace platform::ffmpeg_log
