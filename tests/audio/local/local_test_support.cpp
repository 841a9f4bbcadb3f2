#include "local_test_support.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace local_test {

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

QString writeWav(const QString &path, int rate, int channels, int frames)
{
    QByteArray data;
    data.reserve(frames * channels * 2);
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(3000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) {
            const auto le = qToLittleEndian(value);
            data.append(reinterpret_cast<const char *>(&le), 2);
        }
    }
    auto u32 = [](quint32 v) {
        const auto le = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&le), 4);
    };
    auto u16 = [](quint16 v) {
        const auto le = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&le), 2);
    };
    QByteArray wav = "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1)
        + u16(quint16(channels)) + u32(quint32(rate)) + u32(quint32(rate * channels * 2))
        + u16(quint16(channels * 2)) + u16(16) + "data" + u32(quint32(data.size())) + data;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
    return path;
}

} // namespace local_test
