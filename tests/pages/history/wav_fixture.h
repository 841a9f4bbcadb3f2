#pragma once

#include "platform/wav_pcm.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>

namespace historyTest {

// A 16-bit PCM WAV file of `frames` frames of a 440 Hz tone, every channel alike.
inline QByteArray toneWav(int rate, int channels, int frames)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto sample = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c) {
            char le[2];
            qToLittleEndian(sample, le);
            data.append(le, 2);
        }
    }
    return platform::wavPcmFile({rate, channels, data});
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace historyTest
