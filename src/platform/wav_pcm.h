#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// The PCM part of a WAV file: integer 16-bit samples, little endian.
struct WavPcm {
    int rate = 0;
    int channels = 0;
    QByteArray samples;
};

// Reads a RIFF/WAVE file with a "fmt " chunk of 16-bit integer PCM (1 or 2 channels) and a
// "data" chunk; other chunks are skipped. None for anything else, including a data chunk
// that claims more bytes than the file holds.
std::optional<WavPcm> readWavPcm(const QByteArray &wav);

// The RIFF/WAVE file of `pcm`: a 16-byte "fmt " chunk, then the "data" chunk (44 bytes of
// header in all).
QByteArray wavPcmFile(const WavPcm &pcm);

} // namespace platform
