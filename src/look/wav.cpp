#include "look/wav.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace look {

namespace {

constexpr double tail = 0.02;        // silence after the last note, seconds
constexpr double attackTime = 0.01;  // linear rise, seconds
constexpr double decayFloor = 0.0015; // level left at the end of a note
constexpr double fullScale = 32000;  // a little headroom under 32767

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

qsizetype wavSampleCount(const QList<Note> &notes)
{
    if (notes.isEmpty())
        return 5292;
    double end = 0;
    for (const Note &note : notes)
        end = std::max(end, note.start + note.duration);
    return qsizetype((end + tail) * wavSampleRate);
}

QByteArray wav(const QList<Note> &notes)
{
    const qsizetype count = wavSampleCount(notes);
    std::vector<std::int16_t> samples(size_t(count), 0);
    for (const Note &note : notes) {
        const qsizetype first = qsizetype(note.start * wavSampleRate);
        const qsizetype last = std::min(count, qsizetype((note.start + note.duration) * wavSampleRate));
        for (qsizetype i = first; i < last; ++i) {
            const double t = double(i) / wavSampleRate - note.start;
            const double decay = std::pow(decayFloor, t / note.duration);
            const double attack = std::min(t / attackTime, 1.0);
            const double value
                = note.amplitude * std::sin(2 * std::numbers::pi * note.frequency * t) * decay * attack;
            const auto level = std::int32_t(std::clamp(value, -1.0, 1.0) * fullScale);
            // Mixing wraps around like 16-bit two's-complement addition, without saturation.
            samples[size_t(i)] = std::int16_t(std::uint16_t(std::uint16_t(samples[size_t(i)]) + std::uint16_t(level)));
        }
    }

    const auto dataSize = quint32(2 * count);
    QByteArray out;
    out.reserve(wavHeaderSize + qsizetype(dataSize));
    out.append("RIFF", 4);
    put32(out, 36 + dataSize);
    out.append("WAVEfmt ", 8);
    put32(out, 16);            // format chunk size
    put16(out, 1);             // integer PCM
    put16(out, 1);             // one channel
    put32(out, wavSampleRate); // frames per second
    put32(out, 2 * wavSampleRate);
    put16(out, 2); // bytes per frame
    put16(out, 16);
    out.append("data", 4);
    put32(out, dataSize);
    for (std::int16_t sample : samples)
        put16(out, quint16(sample));
    return out;
}

} // namespace look
