#include "support/pulse/private_pulse.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test_support {

namespace {

QString script(const char *name)
{
    return QStringLiteral(PARLIO_PULSE_SCRIPTS) + u'/' + QLatin1String(name);
}

} // namespace

PrivatePulse::PrivatePulse(const QStringList &extraModules)
    : folder_(QStringLiteral("/tmp/parlio-pulse-XXXXXX")) // short: the socket path has a size limit
{
    hadServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
    previousServer_ = qgetenv("PULSE_SERVER");
    QProcess start;
    start.start(script("start-pulse.sh"), QStringList{folder_.path()} + extraModules);
    if (!start.waitForFinished(20000) || start.exitStatus() != QProcess::NormalExit
        || start.exitCode() != 0) {
        error_ = QString::fromLocal8Bit(start.readAllStandardError() + start.readAllStandardOutput());
        return;
    }
    const QString exports = QString::fromLocal8Bit(start.readAllStandardOutput());
    for (const QString &line : exports.split(u'\n')) {
        if (line.startsWith(QLatin1String("export PULSE_SERVER=")))
            server_ = line.section(u'=', 1);
    }
    if (server_.isEmpty()) {
        error_ = QStringLiteral("start-pulse.sh printed no server: ") + exports;
        return;
    }
    qputenv("PULSE_SERVER", server_.toLocal8Bit());
}

PrivatePulse::~PrivatePulse()
{
    QProcess::execute(script("stop-pulse.sh"), {folder_.path()});
    if (hadServer_)
        qputenv("PULSE_SERVER", previousServer_);
    else
        qunsetenv("PULSE_SERVER");
}

QString PrivatePulse::logText() const
{
    QFile log(folder_.filePath(QStringLiteral("pulse.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QString PrivatePulse::pactl(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString PrivatePulse::pipeSource(
    const QString &folder, const QString &name, int rate, int channels, const QString &properties)
{
    return QStringLiteral("module-pipe-source source_name=") + name + QStringLiteral(" file=")
        + fifoPath(folder, name) + QStringLiteral(" format=s16le rate=") + QString::number(rate)
        + QStringLiteral(" channels=") + QString::number(channels) + QStringLiteral(" source_properties='")
        + properties + u'\'';
}

PipeWriter::PipeWriter(const QString &fifo, QByteArray bytes, int bytesPerSecond)
    : thread_([this, path = QFile::encodeName(fifo), bytes = std::move(bytes), bytesPerSecond] {
        const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        // A source the daemon suspends stops reading its FIFO: a full pipe must not keep
        // stop() waiting, so the writes do not block.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Paced writing hands over 20 ms at a time (an even number of bytes), never further
        // ahead of real time than a microphone's stretch: a capture keeps no more sound than
        // the time it has been open.
        const qsizetype chunk = bytesPerSecond > 0 ? std::max(2, bytesPerSecond / 50 / 2 * 2) : bytes.size();
        const auto started = std::chrono::steady_clock::now();
        qsizetype done = 0;
        while (done < bytes.size() && !stopping_.load()) {
            if (bytesPerSecond > 0)
                std::this_thread::sleep_until(
                    started + std::chrono::microseconds(done * 1'000'000 / bytesPerSecond));
            const qsizetype end = std::min(bytes.size(), done + chunk);
            while (done < end && !stopping_.load()) {
                const ssize_t written = ::write(fd, bytes.constData() + done, size_t(end - done));
                if (written > 0) {
                    done += written;
                } else if (written < 0 && errno == EAGAIN) {
                    pollfd room{fd, POLLOUT, 0};
                    ::poll(&room, 1, 100);
                } else {
                    done = bytes.size(); // the reader is gone
                }
            }
        }
        ::close(fd);
    })
{
}

PipeWriter::~PipeWriter()
{
    wait();
}

void PipeWriter::stop()
{
    stopping_.store(true);
    wait();
}

void PipeWriter::wait()
{
    if (thread_.joinable())
        thread_.join();
}

QByteArray s16le(const std::vector<float> &samples)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(samples.size()) * 2);
    for (const float sample : samples) {
        const auto value = qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    }
    return bytes;
}

} // namespace test_support
