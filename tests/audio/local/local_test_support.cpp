/*
 * Helpers for tests that wait on asynchronous work: spinUntil polls a condition while pumping the
 * Qt event loop, and writeWav writes a small PCM file to disk.
 */
#include "local_test_support.h"

#include "platform/wav_pcm.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace local_test {

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    // done() is checked before the deadline, so a condition that already holds returns true even
    // with a zero timeout.
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events run for up to 5 ms each round and the thread then sleeps 1 ms, so a condition set
        // by another thread is seen soon without a busy loop.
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
        // The tone is a 440 Hz sine at amplitude 3000 out of 32767. The same sample goes to every
        // channel, in the little-endian order WAV PCM uses.
        const auto value = qint16(3000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) {
            const auto le = qToLittleEndian(value);
            data.append(reinterpret_cast<const char *>(&le), 2);
        }
    }
    const QByteArray wav = platform::wavPcmFile({rate, channels, data});
    QFile file(path);
    // A failed open is not reported: the path is returned either way.
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
    return path;
}

} // namespace local_test
