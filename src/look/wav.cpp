/*
 * Synthesises short interface sounds into WAV bytes. wavSampleCount sizes a zeroed mono 16-bit
 * buffer; wav adds each note's sine, shaped by attack and decay, into it sample by sample. It then
 * packs the samples little-endian and hands them to platform::wavPcmFile with the sample rate and
 * one channel.
 */
#include "look/wav.h"

#include "platform/wav_pcm.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace look {

namespace {

constexpr double tail = 0.02; // silence after the last note, seconds
constexpr double attackTime = 0.01; // linear rise, seconds
constexpr double decayFloor = 0.0015; // level left at the end of a note
constexpr double fullScale = 32000; // a little headroom under 32767

} // namespace

qsizetype wavSampleCount(const QList<Note> &notes)
{
    if (notes.isEmpty())
        return 5292;
    double end = 0;
    for (const Note &note : notes)
        end = std::max(end, note.start + note.duration);
    // Truncated toward zero; e.g. one note at 0 s lasting 0.1 s gives (0.1 + 0.02) × 44100 = 5292
    // samples.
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
            // Falls from 1 at t = 0 to decayFloor at t = duration; halfway through it is
            // sqrt(0.0015), about 0.039.
            const double decay = std::pow(decayFloor, t / note.duration);
            // Reaches full level after 10 ms, i.e. 441 samples at 44.1 kHz.
            const double attack = std::min(t / attackTime, 1.0);
            const double value
                = note.amplitude * std::sin(2 * std::numbers::pi * note.frequency * t) * decay * attack;
            const auto level = std::int32_t(std::clamp(value, -1.0, 1.0) * fullScale);
            // Mixing wraps around like 16-bit two's-complement addition, without saturation.
            samples[size_t(i)]
                = std::int16_t(std::uint16_t(std::uint16_t(samples[size_t(i)]) + std::uint16_t(level)));
        }
    }

    QByteArray pcm;
    pcm.reserve(2 * count);
    for (std::int16_t sample : samples) {
        char bytes[2];
        qToLittleEndian(quint16(sample), bytes);
        pcm.append(bytes, 2);
    }
    return platform::wavPcmFile({wavSampleRate, 1, pcm});
}

} // namespace look
