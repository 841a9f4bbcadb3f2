#pragma once

#include <QByteArray>
#include <QList>

namespace look {

// One sine tone of a synthesised sound: a 10 ms linear attack, then an exponential decay
// that falls to 0.0015 of the peak at the end of `duration`.
struct Note {
    double frequency = 0; // Hz
    double start = 0; // seconds from the start of the sound
    double duration = 0; // seconds
    double amplitude = 0; // peak, as a fraction of full scale
    friend bool operator==(const Note &, const Note &) = default;
};

inline constexpr int wavSampleRate = 44100;
inline constexpr int wavHeaderSize = 44;

// The number of samples of a sound: up to the end of its last note plus 20 ms of silence;
// 5292 (0.12 s) for no notes at all.
qsizetype wavSampleCount(const QList<Note> &notes);

// The notes mixed into a mono 16-bit 44.1 kHz PCM WAV file (44-byte RIFF header, little
// endian). Overlapping notes add up with 16-bit wrap-around; callers keep their sum under
// full scale.
QByteArray wav(const QList<Note> &notes);

} // namespace look
