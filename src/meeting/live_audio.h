#pragma once

#include <QString>

#include <vector>

// Writes a live slice as a small m4a file (AAC, 16 kHz mono) with its level raised.
namespace LiveAudio {

// The slices' bit rate. Below 64 kbit/s FFmpeg's AAC encoder rings on the first frames of
// 16 kHz audio; the files live only until they are transcribed, so size does not matter.
constexpr int bitRate = 64000;

// What the samples are multiplied by: quiet speech (peak between 0.0005 and 0.5) is raised
// towards a peak of 0.9, never by more than 12 times; loud audio and near-silence stay.
float gainFor(float peak);

// Writes 16 kHz mono samples to `path`, replacing any file there. False, and no file left,
// when there are no samples or the file cannot be written.
bool write(std::vector<float> samples, const QString &path);

} // namespace LiveAudio
