#pragma once

#include "platform/wav_pcm.h"

#include <QString>

#include <optional>

namespace platform {

// Decodes a whole audio file (any container and codec FFmpeg reads: AAC in m4a, WAV, …)
// into interleaved 16-bit PCM at the file's own rate, mono kept mono and anything wider
// mixed down to stereo. None when the file is missing, unreadable or holds no audio.
std::optional<WavPcm> decodeAudioFile(const QString &path);

} // namespace platform
