#include "platform/wav_pcm.h"

#include <QtEndian>

namespace platform {

namespace {

quint32 at32(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 at16(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

std::optional<WavPcm> readWavPcm(const QByteArray &wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WavPcm> format;
    qsizetype offset = 12;
    while (offset + 8 <= wav.size()) {
        const QByteArray id = wav.mid(offset, 4);
        const quint32 size = at32(wav, offset + 4);
        const qsizetype body = offset + 8;
        if (quint64(size) > quint64(wav.size() - body))
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || at16(wav, body) != 1 || at16(wav, body + 14) != 16)
                return std::nullopt;
            const int channels = at16(wav, body + 2);
            const int rate = int(at32(wav, body + 4));
            if (channels < 1 || channels > 2 || rate <= 0)
                return std::nullopt;
            format = WavPcm{rate, channels, {}};
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            const qsizetype frameBytes = 2 * format->channels;
            format->samples = wav.mid(body, qsizetype(size) - qsizetype(size) % frameBytes);
            return format;
        }
        offset = body + qsizetype(size) + (size & 1); // chunks are word-aligned
    }
    return std::nullopt;
}

QByteArray wavPcmFile(const WavPcm &pcm)
{
    const auto dataSize = quint32(pcm.samples.size());
    const auto frameBytes = quint16(2 * pcm.channels);
    QByteArray out;
    out.reserve(44 + pcm.samples.size());
    out.append("RIFF", 4);
    put32(out, 36 + dataSize);
    out.append("WAVEfmt ", 8);
    put32(out, 16); // format chunk size
    put16(out, 1); // integer PCM
    put16(out, quint16(pcm.channels));
    put32(out, quint32(pcm.rate)); // frames per second
    put32(out, quint32(pcm.rate) * frameBytes);
    put16(out, frameBytes);
    put16(out, 16);
    out.append("data", 4);
    put32(out, dataSize);
    out.append(pcm.samples);
    return out;
}

} // namespace platform
