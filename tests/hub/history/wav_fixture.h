/*
 * Builds a 16-bit PCM WAV tone in memory and writes bytes to a file.
 */
#pragma once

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
        // An amplitude of 8000 keeps every sample well inside the qint16 range.
        const auto sample = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c) {
            char le[2];
            qToLittleEndian(sample, le);
            data.append(le, 2);
        }
    }
    const auto u32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    const auto u16 = [](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    // A 44-byte header: the RIFF size counts the 36 header bytes after it plus the data; the byte
    // rate is rate × channels × 2, e.g. 16000 Hz mono gives 32000.
    QByteArray wav = "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1)
        + u16(quint16(channels)) + u32(quint32(rate)) + u32(quint32(rate * channels * 2))
        + u16(quint16(channels * 2)) + u16(16) + "data" + u32(quint32(data.size())) + data;
    return wav;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False when the file cannot be opened or fewer bytes than given were written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace historyTest
