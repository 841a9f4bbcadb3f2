#pragma once

#include "platform/wav_pcm.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {

// Decodes a whole audio file (any container and codec FFmpeg reads: AAC in m4a, WAV, …)
// into interleaved 16-bit PCM at the file's own rate, mono kept mono and anything wider
// mixed down to stereo. None when the file is missing, unreadable or holds no audio.
std::optional<WavPcm> decodeAudioFile(const QString &path);

// Audio as 32-bit float samples, channels interleaved.
struct FloatAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// The same, as float samples with every channel of the file kept.
std::optional<FloatAudio> decodeAudioFileFloat(const QString &path);

// The same, mixed down to one channel and resampled to `rate` Hz (what speech engines read).
std::optional<FloatAudio> decodeAudioFileMono(const QString &path, int rate);

} // namespace platform
