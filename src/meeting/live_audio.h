#pragma once

#include <QString>

#include <vector>

// Writes a live slice as a small m4a file (AAC, 16 kHz mono) with its level raised.
namespace LiveAudio {

// The slices' bit rate. Encoding is most of the wait between a slice's cut and its lines, and
// FFmpeg's AAC encoder spends far less on fewer bits: a 21 s slice takes about 2.6 times less
// at 32 kbit/s than at 64. Lower still, at 24 kbit/s, its first frames ring (four times the
// error of 64 kbit/s over the first quarter second of speech); from 32 kbit/s on they are as
// faithful as at 64, and speech is recognised no worse.
constexpr int bitRate = 32000;

// What the samples are multiplied by: quiet speech (peak between 0.0005 and 0.5) is raised
// towards a peak of 0.9, never by more than 12 times; loud audio and near-silence stay.
float gainFor(float peak);

// Writes 16 kHz mono samples to `path`, replacing any file there. False, and no file left,
// when there are no samples or the file cannot be written.
bool write(std::vector<float> samples, const QString &path);

} // namespace LiveAudio
